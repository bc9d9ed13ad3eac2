// Parsing resource scripts into descriptions. Every fault is reported with
// ScriptPostError and parsing goes on; none stops the load.
#include <climits>
#include <functional>
#include <locale>
#include <sstream>
#include <string>

#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "platform/PAL_Impl.h"
#include "platform/ResourceDescriptions.h"
#include "platform/ResourceManager.h"
#include "platform/ResourceScriptParser.h"

namespace {

// Skips to the next resource keyword or the end and reads it again.
int SkipToNextResource(RScriptParser& sp) {
    int t;
    do
        t = sp.get_token();
    while (!IsResourceKeyword(t) && t != TTEND);
    sp.put_back();
    return sp.get_token();
}

// After a fault that passes text over: notes where it began and how far
// the text is lost, for the damage report. Returns the token reading goes
// on from, a resource keyword or the end.
int PassOver(RScriptParser& sp, const std::string& fault) {
    const std::string at = "line " + std::to_string(sp.get_line()) + ": " + fault + "; ";
    const int t = SkipToNextResource(sp);
    sp.damage.push_back(at + (t == TTEND ? "the rest of the script is not read"
                                         : "the text up to line " + std::to_string(sp.get_line()) +
                                               " is passed over"));
    return t;
}

// The next token of a block, or TTCLOSEBLOCK at its end; a resource keyword
// or the end of the text closes the block too, with a report.
int NextParameter(RScriptParser& sp) {
    const int t = sp.get_token();
    if (IsResourceKeyword(t) || t == TTEND) {
        sp.put_back();
        sp.ScriptPostError("'}' missed, ", nullptr, " encountered.");
        return TTCLOSEBLOCK;
    }
    return t;
}

// A token the block does not take: reported once and skipped with its values.
void SkipParameter(RScriptParser& sp) {
    sp.put_back();
    int t = sp.get_token();
    if (t == TTCLOSEBLOCK || IsResourceKeyword(t) || t == TTEND) {
        sp.put_back();
        return;
    }
    sp.ScriptPostError("Unsupported resource parameter ", nullptr, ".");
    do
        t = sp.get_token();
    while (!IsParameterKeyword(t) && !IsResourceKeyword(t) && t != TTCLOSEBLOCK && t != TTEND);
    sp.put_back();
}

// Value readers: each skips the token before the value unchecked.
std::string String(RScriptParser& sp) {
    sp.get_token();
    sp.get_token();
    return sp.tkn_string();
}
int Integer(RScriptParser& sp) {
    sp.get_token();
    sp.get_token();
    return sp.tkn_int();
}
float Float(RScriptParser& sp) {
    sp.get_token();
    sp.get_token();
    return sp.tkn_float();
}
bool Boolean(RScriptParser& sp) {
    sp.get_token();
    sp.get_token();
    return sp.tkn_bool();
}
uint32_t Hex(RScriptParser& sp) {
    sp.get_token();
    sp.get_token();
    return sp.tkn_hex();
}

// Values that size what a description builds. Beyond these a script value is
// a mistake (or hostile), and building it could exhaust memory.
const int kMaxMeshSide = 512;      // nodes per row or column of a distortion mesh
const int kMaxTargetSide = 8192;   // pixels per side of a render target, as for images
const int kMaxFrames = 8192;       // frames of an animation, as many as an image's side has pixels
// A rectangle of an image lies within the largest image.
const float kMaxRectCoordinate = float(kMaxTargetSide);

// A value just read, brought into [low, high] with a log row and a note of
// the damage when outside.
template <typename Number>
Number Clamped(RScriptParser& sp, Number value, Number low, Number high) {
    const bool tooLarge = value > high;
    if (!tooLarge && value >= low)
        return value;
    // A float that is not a number counts as too small.
    const Number used = tooLarge ? high : low;
    std::ostringstream usedText;
    usedText.imbue(std::locale::classic());
    usedText << used;
    const std::string end = (tooLarge ? " is too large, " : " is too small, ") + usedText.str() + " is used.";
    sp.ScriptPostError("Value ", nullptr, end.c_str());
    sp.NoteDamage("value '" + sp.tokenvalue + "'" + end.substr(0, end.size() - 1));
    return used;
}

int Capped(RScriptParser& sp, int value, int limit) { return Clamped(sp, value, INT_MIN, limit); }

// Four rectangle values: x, y, width and height.
void Rect(RScriptParser& sp, float& x, float& y, float& w, float& h) {
    for (float* v : {&x, &y, &w, &h})
        *v = Clamped(sp, Float(sp), -kMaxRectCoordinate, kMaxRectCoordinate);
}

// A texture name, checked against the sprites once the script has been read.
std::string TextureName(RScriptParser& sp) {
    std::string name = String(sp);
    sp.textureNames.push_back({sp.get_line(), name});
    return name;
}

struct FlagConstant {
    int token;
    int bit;
    bool set;
};

// A list "= A, B, ..." of constants, each setting or clearing a bit of value.
int Flags(RScriptParser& sp, int value, const FlagConstant* constants, int count) {
    while (true) {
        const int t = sp.get_token();
        if (t != TTEQUALS && t != TTSEPARATOR) {
            sp.put_back();
            return value;
        }
        const int constant = sp.get_token();
        const FlagConstant* found = nullptr;
        for (int i = 0; i < count; ++i)
            if (constants[i].token == constant)
                found = &constants[i];
        if (!found)
            sp.ScriptPostError("Unsupported value ", nullptr, ".");
        else if (found->set)
            value |= found->bit;
        else
            value &= ~found->bit;
    }
}

const FlagConstant BLEND_CONSTANTS[] = {
    {TTCON_COLORMUL, BLEND_COLORADD, false}, {TTCON_COLORADD, BLEND_COLORADD, true},
    {TTCON_ALPHABLND, BLEND_ALPHABLEND, true}, {TTCON_ALPHAADD, BLEND_ALPHABLEND, false},
    {TTCON_ZWRITE, BLEND_ZWRITE, true}, {TTCON_NOZWRITE, BLEND_ZWRITE, false},
};
const FlagConstant MODE_CONSTANTS[] = {
    {TTCON_FORWARD, 1, false},  {TTCON_REVERSE, 1, true}, {TTCON_PINGPONG, 2, true},
    {TTCON_NOPINGPONG, 2, false}, {TTCON_LOOP, 4, true},    {TTCON_NOLOOP, 4, false},
};

int BlendMode(RScriptParser& sp, int value) { return Flags(sp, value, BLEND_CONSTANTS, 6); }
int AnimationMode(RScriptParser& sp, int value) { return Flags(sp, value, MODE_CONSTANTS, 6); }

// The parameters of sprites and animations.
bool SpriteParameter(int t, RScriptParser& sp, SpriteParameters& p) {
    switch (t) {
    case TTPAR_TEXTURE: p.texname = TextureName(sp); return true;
    case TTPAR_RECT: Rect(sp, p.tx, p.ty, p.w, p.h); return true;
    case TTPAR_HOTSPOT:
        p.hotx = Float(sp);
        p.hoty = Float(sp);
        return true;
    case TTPAR_BLENDMODE: p.blend = BlendMode(sp, p.blend); return true;
    case TTPAR_COLOR: p.color = Hex(sp); return true;
    case TTPAR_ZORDER: p.z = Float(sp); return true;
    case TTPAR_FLIP:
        p.bXFlip = Boolean(sp);
        p.bYFlip = Boolean(sp);
        return true;
    default: return false;
    }
}

// Reads one parameter into the description; false when its kind does not
// take it.
bool ReadParameter(int kind, ResDesc& d, int t, RScriptParser& sp) {
    if (t == TTPAR_RESGROUP && kind != RES_SCRIPT) {
        d.resgroup = Integer(sp);
        return true;
    }
    switch (kind) {
    case RES_RESOURCE:
        if (t != TTPAR_FILENAME)
            return false;
        static_cast<RResource&>(d).filename = String(sp);
        return true;
    case RES_TEXTURE: {
        auto& r = static_cast<RTexture&>(d);
        if (t == TTPAR_FILENAME)
            r.filename = String(sp);
        else if (t == TTPAR_MIPMAP)
            r.mipmap = Boolean(sp);
        else
            return false;
        return true;
    }
    case RES_EFFECT:
        if (t != TTPAR_FILENAME)
            return false;
        static_cast<REffect&>(d).filename = String(sp);
        return true;
    case RES_MUSIC: {
        auto& r = static_cast<RMusic&>(d);
        if (t == TTPAR_FILENAME)
            r.filename = String(sp);
        else if (t == TTPAR_AMPLIFY)
            r.amplify = Integer(sp);
        else
            return false;
        return true;
    }
    case RES_STREAM:
        if (t != TTPAR_FILENAME)
            return false;
        static_cast<RStream&>(d).filename = String(sp);
        return true;
    case RES_TARGET: {
        auto& r = static_cast<RTarget&>(d);
        if (t == TTPAR_SIZE) {
            r.width = Capped(sp, Integer(sp), kMaxTargetSide);
            r.height = Capped(sp, Integer(sp), kMaxTargetSide);
        } else if (t == TTPAR_ZBUFFER) {
            r.zbuffer = Boolean(sp);
        } else {
            return false;
        }
        return true;
    }
    case RES_SPRITE:
        return SpriteParameter(t, sp, static_cast<RSprite&>(d).sprite);
    case RES_ANIMATION: {
        auto& r = static_cast<RAnimation&>(d);
        if (t == TTPAR_FRAMES)
            r.frames = Clamped(sp, Integer(sp), 1, kMaxFrames);
        else if (t == TTPAR_FPS)
            r.fps = Float(sp);
        else if (t == TTPAR_MODE)
            r.mode = AnimationMode(sp, r.mode);
        else
            return SpriteParameter(t, sp, r.sprite);
        return true;
    }
    case RES_FONT: {
        auto& r = static_cast<RFont&>(d);
        switch (t) {
        case TTPAR_FILENAME: r.filename = String(sp); return true;
        case TTPAR_MIPMAP: r.mipmap = Boolean(sp); return true;
        case TTPAR_BLENDMODE: r.blend = BlendMode(sp, r.blend); return true;
        case TTPAR_COLOR: r.color = Hex(sp); return true;
        case TTPAR_ZORDER: r.z = Float(sp); return true;
        case TTPAR_SCALE: r.scale = Float(sp); return true;
        case TTPAR_PROPORTION: r.proportion = Float(sp); return true;
        case TTPAR_TRACKING: r.tracking = Float(sp); return true;
        case TTPAR_SPACING: r.spacing = Float(sp); return true;
        case TTPAR_ROTATION: r.rotation = Float(sp); return true;
        default: return false;
        }
    }
    case RES_PARTICLE: {
        auto& r = static_cast<RParticle&>(d);
        if (t == TTPAR_FILENAME)
            r.filename = String(sp);
        else if (t == TTPAR_SPRITE)
            r.spritename = String(sp);
        else
            return false;
        return true;
    }
    case RES_DISTORT: {
        auto& r = static_cast<RDistort&>(d);
        switch (t) {
        case TTPAR_TEXTURE: r.texname = TextureName(sp); return true;
        case TTPAR_RECT: Rect(sp, r.tx, r.ty, r.w, r.h); return true;
        case TTPAR_MESH:
            r.cols = Capped(sp, Integer(sp), kMaxMeshSide);
            r.rows = Capped(sp, Integer(sp), kMaxMeshSide);
            return true;
        case TTPAR_BLENDMODE: r.blend = BlendMode(sp, r.blend); return true;
        case TTPAR_COLOR: r.color = Hex(sp); return true;
        case TTPAR_ZORDER: r.z = Float(sp); return true;
        default: return false;
        }
    }
    case RES_STRTABLE:
        if (t != TTPAR_FILENAME)
            return false;
        static_cast<RStringTable&>(d).filename = String(sp);
        return true;
    default:
        return false;
    }
}

// The parameters of a base; the resource it built stays its own.
void CopyParameters(RResource& d, const RResource& b) { d.filename = b.filename; }
void CopyParameters(RTexture& d, const RTexture& b) { d.filename = b.filename, d.mipmap = b.mipmap; }
void CopyParameters(REffect& d, const REffect& b) { d.filename = b.filename; }
void CopyParameters(RMusic& d, const RMusic& b) { d.filename = b.filename, d.amplify = b.amplify; }
void CopyParameters(RStream& d, const RStream& b) { d.filename = b.filename; }
void CopyParameters(RTarget& d, const RTarget& b) { d.width = b.width, d.height = b.height, d.zbuffer = b.zbuffer; }
void CopyParameters(RSprite& d, const RSprite& b) { d.sprite = b.sprite; }
void CopyParameters(RAnimation& d, const RAnimation& b) {
    d.sprite = b.sprite, d.frames = b.frames, d.fps = b.fps, d.mode = b.mode;
}
void CopyParameters(RFont& d, const RFont& b) {
    d.filename = b.filename, d.mipmap = b.mipmap, d.blend = b.blend, d.color = b.color, d.z = b.z;
    d.scale = b.scale, d.proportion = b.proportion, d.tracking = b.tracking, d.spacing = b.spacing;
    d.rotation = b.rotation;
}
void CopyParameters(RParticle& d, const RParticle& b) { d.filename = b.filename, d.spritename = b.spritename; }
void CopyParameters(RDistort& d, const RDistort& b) {
    d.texname = b.texname, d.tx = b.tx, d.ty = b.ty, d.w = b.w, d.h = b.h, d.cols = b.cols, d.rows = b.rows;
    d.blend = b.blend, d.color = b.color, d.z = b.z;
}
void CopyParameters(RStringTable& d, const RStringTable& b) { d.filename = b.filename; }

// A new description of the kind: a copy of the base's fields, or the defaults.
template <typename Desc>
std::unique_ptr<ResDesc> Make(const ResDesc* base) {
    std::unique_ptr<Desc> d(new Desc);
    if (const Desc* b = static_cast<const Desc*>(base)) {
        d->resgroup = b->resgroup;
        CopyParameters(*d, *b);
    }
    return d;
}

std::unique_ptr<ResDesc> MakeDescription(int kind, const ResDesc* base) {
    switch (kind) {
    case RES_RESOURCE: return Make<RResource>(base);
    case RES_TEXTURE: return Make<RTexture>(base);
    case RES_EFFECT: return Make<REffect>(base);
    case RES_MUSIC: return Make<RMusic>(base);
    case RES_STREAM: return Make<RStream>(base);
    case RES_TARGET: return Make<RTarget>(base);
    case RES_SPRITE: return Make<RSprite>(base);
    case RES_ANIMATION: return Make<RAnimation>(base);
    case RES_FONT: return Make<RFont>(base);
    case RES_PARTICLE: return Make<RParticle>(base);
    case RES_DISTORT: return Make<RDistort>(base);
    case RES_STRTABLE: return Make<RStringTable>(base);
    default: return nullptr;
    }
}

// The block after "{": parameters up to "}".
void ParseBlock(palResourceManager* rm, RScriptParser& sp, int kind, const std::string& name,
                const ResDesc* base) {
    std::unique_ptr<ResDesc> d = MakeDescription(kind, base);
    d->name = name;
    for (int t = NextParameter(sp); t != TTCLOSEBLOCK; t = NextParameter(sp))
        if (!ReadParameter(kind, *d, t, sp))
            SkipParameter(sp);
    if (sp.tokentype == TTEND)
        sp.NoteDamage("the script ends inside the block of '" + name + "': it is cut short; the block keeps what "
                      "it gives");
    rm->AddRes(kind, std::move(d));
}

// Texture names that name a sprite (or an animation) and no texture: such a
// name cannot be loaded as an image.
void NoteSpritesNamedAsTextures(palResourceManager* rm, RScriptParser& sp) {
    for (const RScriptParser::TextureName& t : sp.textureNames) {
        const char* name = t.name.c_str();
        if (!rm->FindRes(RES_TEXTURE, name) && (rm->FindRes(RES_SPRITE, name) || rm->FindRes(RES_ANIMATION, name)))
            sp.damage.push_back("line " + std::to_string(t.line) + ": texture '" + t.name +
                                "' names a sprite, not a texture or an image");
    }
}

// One platform reference for as long as a script is parsed.
struct PalReference {
    PAL* pal = palCreate(PAL_VERSION);
    ~PalReference() {
        if (pal)
            pal->Release();
    }
};

}  // namespace

void RScript::Parse(palResourceManager* rm, RScriptParser* parent, const std::string& scriptName) {
    if (rm->FindRes(RES_SCRIPT, scriptName.c_str())) {
        if (parent)
            parent->ScriptPostError("Script ", nullptr, " already has been parsed.");
        return;
    }
    PalReference reference;
    PAL* pal = reference.pal;
    if (!pal)
        return;
    std::string text;
    if (!static_cast<PAL_Impl*>(pal)->Resource_LoadWithin(scriptName.c_str(), host::kTextFileBound, text)) {
        if (parent)
            parent->ScriptPostError("Script ", nullptr, " not found.");
        else
            pal->System_Log("Script '%s' not found.", scriptName.c_str());
        return;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        host::ReportDamage(scriptName, "the resource script is empty");

    std::unique_ptr<RScript> record(new RScript);
    record->name = scriptName.substr(0, RESOURCE_NAME_LENGTH);
    RScriptParser sp(record->name, text);
    rm->AddRes(RES_SCRIPT, std::move(record));

    int t = sp.get_token();
    while (t != TTEND) {
        if (t == TTRES_INCLUDE) {
            if (sp.get_token() == TTEND)
                sp.NoteDamage("the script ends after Include: it is cut short");
            Parse(rm, &sp, sp.tkn_string());
            t = sp.get_token();
            continue;
        }
        if (!IsResourceKeyword(t)) {
            sp.ScriptPostError("Unrecognized resource specificator ", nullptr, ".");
            t = PassOver(sp, "'" + sp.tokenvalue + "' where a resource should start");
            continue;
        }
        const int kind = t - TTRES_INCLUDE;
        sp.get_token();
        const std::string name = sp.tkn_string();
        if (rm->FindRes(kind, name.c_str())) {
            sp.ScriptPostError("Resource ", nullptr, " of the same type already has been defined.");
            t = SkipToNextResource(sp);
            continue;
        }
        const ResDesc* base = nullptr;
        t = sp.get_token();
        if (t == TTBASED) {
            sp.get_token();
            base = rm->FindRes(kind, sp.tkn_string());
            if (!base)
                sp.ScriptPostError("Base resource ", nullptr, " is not defined.");
            t = sp.get_token();
        }
        if (t == TTEND) {
            sp.ScriptPostError("Illegal resource syntax, ", nullptr, " found; '{' expected.");
            sp.NoteDamage("the script ends before the block of '" + name + "': it is cut short");
            continue;
        }
        if (t != TTOPENBLOCK) {
            sp.ScriptPostError("Illegal resource syntax, ", nullptr, " found; '{' expected.");
            t = PassOver(sp, "'" + sp.tokenvalue + "' where the block of '" + name + "' should start");
            continue;
        }
        ParseBlock(rm, sp, kind, name, base);
        t = sp.get_token();
    }
    NoteSpritesNamedAsTextures(rm, sp);
    if (!sp.damage.empty())
        host::ReportDamage(scriptName, "damaged resource script: " + host::ListDamage(sp.damage, "; "));
}
