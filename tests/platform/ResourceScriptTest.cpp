// Resource scripts read into descriptions: the error reports, parameters,
// defaults and inheritance from a base.
#include <fstream>
#include <stdexcept>

#include "FontFixture.h"
#include "platform/ResourceManager.h"
#include "platform/ResourceScriptParser.h"
#include "support/DamageReports.h"
#include "tests/support/FolderBesideProgram.h"

namespace {

// Points the platform log at a fresh file in the test folder, so a test can read back exactly what
// the script loader wrote.
class ResourceScriptTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        log = dir.Put("app.log");
        // This must happen before any manager is built, or the loader's rows would go to the
        // default log.
        pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    }
    std::string Log() {
        std::ifstream in(log);
        // The whole log as raw bytes, "\r\n" row ends included.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The last line the log holds (the loader logs its own failures first).
    std::string LastLine() {
        std::string text = Log();
        // Every row ends in "\r\n". Removing the last one lets rfind find the break before the
        // last row: "a\r\nb\r\n" becomes "a\r\nb", which gives "b". A single row has no break
        // left, so the whole text is returned.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
        const size_t start = text.rfind("\r\n");
        return start == std::string::npos ? text : text.substr(start + 2);
    }
    // The description of that kind and name; the test fails without one.
    template <typename Desc>
    Desc& Described(palResourceManager& rm, int kind, const char* name) {
        ResDesc* found = rm.FindRes(kind, name);
        if (!found)
            throw std::runtime_error(std::string("no description named ") + name);
        // The cast is only correct when Desc matches kind; the callers always pass the two
        // together.
        return static_cast<Desc&>(*found);
    }
    // A script written beside the program and its name relative to the
    // program's folder, where the platform reads relative names: rows that
    // quote it stay short whatever the temporary folder's length.
    std::string PutBeside(const std::string& name, const std::string& text = "") {
        // Binary mode writes the text exactly as given. The temporary stream is flushed and closed
        // at the end of this statement, before the name is handed to a manager.
        std::ofstream(beside.Path() / name, std::ios::binary) << text;
        return beside.Name() + "/" + name;
    }
    std::string log;
    const FolderBesideProgram beside{"resource-script-test"};
};

}  // namespace

TEST_F(ResourceScriptTest, ReportsEachFaultWithItsExactTextAndGoesOn) {
    // Every case uses this one name, and the file's text is replaced before each case. The first
    // case's script includes itself, which produces the "already has been parsed" row.
    const std::string self = beside.Name() + "/self.res";
    struct Case {
        const char* name;
        std::string script;
        std::string line;  // after "<script>, line "
    } cases[] = {
        {"include already parsed", "Include \"" + self + "\"", "1: Script '" + self + "' already has been parsed."},
        {"include missing", "\n\nInclude \"nowhere.res\"", "3: Script 'nowhere.res' not found."},
        {"duplicate name", "Sprite a {}\nSprite a {}", "2: Resource 'a' of the same type already has been defined."},
        {"unknown base", "Sprite a : b {}", "1: Base resource 'b' is not defined."},
        {"no opening brace", "Sprite a x {}", "1: Illegal resource syntax, 'x' found; '{' expected."},
        {"unknown top-level token", "blah", "1: Unrecognized resource specificator 'blah'."},
        {"parameter not accepted", "Sprite a { mipmap = true }", "1: Unsupported resource parameter 'mipmap'."},
        {"unknown constant", "Sprite a { blendmode = LOOP }", "1: Unsupported value 'LOOP'."},
        {"closing brace missing", "Sprite a { rect = 0, 0, 1, 1\nSprite b {}", "2: '}' missed, 'Sprite' encountered."},
        {"closing brace missing at the end", "Sprite a {", "1: '}' missed, '<EOF>' encountered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the log means LastLine can only see this case's rows.
        dir.Put("app.log");
        PutBeside("self.res", c.script);
        // Building the manager parses the script. Faults are logged, not thrown, so each case ends
        // with its row as the last line.
        palResourceManager rm(self.c_str());
        EXPECT_EQ(LastLine(), self + ", line " + c.line);
    }

    palResourceManager missing((beside.Name() + "/none.res").c_str());
    // A top-level script that cannot be found is logged without the "line" prefix.
    EXPECT_EQ(LastLine(), "Script '" + beside.Name() + "/none.res' not found.");
}

TEST_F(ResourceScriptTest, FaultsLeaveTheRestOfTheScriptRead) {
    // One fault of each sort in a single script. Each test line below checks that parsing recovers
    // and goes on to read what follows the fault.
    const std::string path = PutBeside("main.res",
                                     "Sprite a { rect = 0, 0, 1, 1\n"
                                     "Sprite b { mipmap = true, false color = FF00FF00 }\n"
                                     "Sprite b { }\n"
                                     "junk junk\n"
                                     "Texture b { filename = b.png }\n"
                                     "Include \"" + PutBeside("inc.res", "Sprite c {}") + "\"\n"
                                     "Animation d x { }\n"
                                     "Sprite e {}\n");
    palResourceManager rm(path.c_str());
    EXPECT_TRUE(rm.FindRes(RES_SPRITE, "a"));
    // The second "Sprite b" is a duplicate and is rejected, but a Texture may still use the name
    // b.
    EXPECT_TRUE(rm.FindRes(RES_TEXTURE, "b"));  // the same name in another kind is allowed
    EXPECT_TRUE(rm.FindRes(RES_SPRITE, "c"));
    // "Animation d x" has no opening brace, so d is never added, yet the sprite e after it is
    // still read.
    EXPECT_FALSE(rm.FindRes(RES_ANIMATION, "d"));
    EXPECT_TRUE(rm.FindRes(RES_SPRITE, "e"));
    // The unsupported parameter and its values are skipped, the colour read.
    EXPECT_EQ(Described<RSprite>(rm, RES_SPRITE, "b").sprite.color, 0xFF00FF00u);
    EXPECT_FALSE(rm.FindRes(RES_SCRIPT, path.c_str()));  // script records go after the load
}

TEST_F(ResourceScriptTest, ReadsParametersOfEveryKindWithTheirDefaults) {
    // Only descriptions are checked here; building the manager parses the script and does not load
    // the named files.
    const std::string path = dir.Put("main.res",
                                     "Texture t { filename = \"a.png\" mipmap = true resgroup = 3 }\n"
                                     "Texture u {}\n"
                                     "Music m { filename = m.mod }\n"
                                     "Music n { amplify = 70 }\n"
                                     "Target g { size = 64, 32 zbuffer = true }\n"
                                     "Target h {}\n"
                                     "Sprite s { texture = t rect = 1, 2, 3.5, 4 hotspot = 5, 6 flip = true, false "
                                     "color = \"80FF0000\" zorder = 0.25 blendmode = COLORADD, ALPHAADD }\n"
                                     "Animation a { frames = 4 fps = 8 mode = REVERSE, PINGPONG }\n"
                                     "Animation b { frames = 4 mode = NOLOOP }\n"
                                     "Font f { filename = f.fnt scale = 2 proportion = 1.5 tracking = 1 "
                                     "spacing = 1.25 rotation = 0.5 blendmode = ZWRITE }\n"
                                     "Particle p { filename = p.psi sprite = s }\n"
                                     "Distortion d { texture = t mesh = 4, 3 rect = 0, 0, 8, 8 }\n"
                                     "Distortion e {}\n"
                                     "StringTable x { filename = x.txt resgroup = 2 }\n"
                                     "Resource r { filename = r.bin }\n"
                                     "Sound fx { filename = fx.wav }\n"
                                     "Stream st { filename = st.ogg }\n");
    palResourceManager rm(path.c_str());

    RTexture& t = Described<RTexture>(rm, RES_TEXTURE, "t");
    EXPECT_EQ(t.filename, "a.png");
    EXPECT_TRUE(t.mipmap);
    EXPECT_EQ(t.resgroup, 3);
    // Defaults for an empty Texture block: mipmap false and resgroup 0.
    EXPECT_FALSE(Described<RTexture>(rm, RES_TEXTURE, "u").mipmap);
    EXPECT_EQ(Described<RTexture>(rm, RES_TEXTURE, "u").resgroup, 0);
    // Music without amplify gets 50; an explicit 70 replaces it.
    EXPECT_EQ(Described<RMusic>(rm, RES_MUSIC, "m").amplify, 50);
    EXPECT_EQ(Described<RMusic>(rm, RES_MUSIC, "n").amplify, 70);
    EXPECT_EQ(Described<RTarget>(rm, RES_TARGET, "g").width, 64);
    EXPECT_EQ(Described<RTarget>(rm, RES_TARGET, "g").height, 32);
    EXPECT_TRUE(Described<RTarget>(rm, RES_TARGET, "g").zbuffer);
    // A Target without size is 256 wide and has no z-buffer.
    EXPECT_EQ(Described<RTarget>(rm, RES_TARGET, "h").width, 256);
    EXPECT_FALSE(Described<RTarget>(rm, RES_TARGET, "h").zbuffer);

    const SpriteParameters& s = Described<RSprite>(rm, RES_SPRITE, "s").sprite;
    EXPECT_EQ(s.texname, "t");
    EXPECT_FLOAT_EQ(s.w, 3.5f);
    EXPECT_FLOAT_EQ(s.hoty, 6);
    EXPECT_TRUE(s.bXFlip);
    EXPECT_FALSE(s.bYFlip);
    EXPECT_EQ(s.color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(s.z, 0.25f);
    EXPECT_EQ(s.blend, 1);

    RAnimation& a = Described<RAnimation>(rm, RES_ANIMATION, "a");
    EXPECT_EQ(a.frames, 4);
    EXPECT_FLOAT_EQ(a.fps, 8);
    EXPECT_EQ(a.mode, 7);
    // The sprite part of an Animation without a blendmode keeps BLEND_DEFAULT.
    EXPECT_EQ(a.sprite.blend, BLEND_DEFAULT);
    // NOLOOP alone gives mode 0, and fps falls back to 12 when it is not given.
    EXPECT_EQ(Described<RAnimation>(rm, RES_ANIMATION, "b").mode, 0);
    EXPECT_FLOAT_EQ(Described<RAnimation>(rm, RES_ANIMATION, "b").fps, 12);

    RFont& f = Described<RFont>(rm, RES_FONT, "f");
    EXPECT_FLOAT_EQ(f.scale, 2);
    EXPECT_FLOAT_EQ(f.proportion, 1.5f);
    EXPECT_FLOAT_EQ(f.tracking, 1);
    EXPECT_FLOAT_EQ(f.spacing, 1.25f);
    EXPECT_FLOAT_EQ(f.rotation, 0.5f);
    // A blendmode constant is combined with BLEND_DEFAULT rather than replacing it.
    EXPECT_EQ(f.blend, BLEND_DEFAULT | BLEND_ZWRITE);
    // The font sets no zorder, so z is 0.5.
    EXPECT_FLOAT_EQ(f.z, 0.5f);

    EXPECT_EQ(Described<RParticle>(rm, RES_PARTICLE, "p").spritename, "s");
    EXPECT_EQ(Described<RDistort>(rm, RES_DISTORT, "d").cols, 4);
    EXPECT_EQ(Described<RDistort>(rm, RES_DISTORT, "d").rows, 3);
    // A Distortion without a mesh gets 2 columns.
    EXPECT_EQ(Described<RDistort>(rm, RES_DISTORT, "e").cols, 2);
    EXPECT_EQ(Described<RStringTable>(rm, RES_STRTABLE, "x").resgroup, 2);
    EXPECT_EQ(Described<RResource>(rm, RES_RESOURCE, "r").filename, "r.bin");
    EXPECT_EQ(Described<REffect>(rm, RES_EFFECT, "fx").filename, "fx.wav");
    EXPECT_EQ(Described<RStream>(rm, RES_STREAM, "st").filename, "st.ogg");
}

// The child starts as a copy of its base, and its own block then overrides only what it sets: the
// rect changes, while texture, hotspot, colour, z, blend, flip and group all come from the base.
TEST_F(ResourceScriptTest, ABaseGivesEveryFieldAndTheBlockOnlyItsOwn) {
    const std::string path = dir.Put("main.res",
                                     "Sprite base { texture = t rect = 1, 2, 3, 4 hotspot = 1, 1 color = AABBCCDD "
                                     "zorder = 0.1 blendmode = ZWRITE flip = false, true resgroup = 4 }\n"
                                     "Sprite child : base { rect = 9, 9, 9, 9 }\n"
                                     "Animation anim : base { }\n");
    palResourceManager rm(path.c_str());
    const RSprite& child = Described<RSprite>(rm, RES_SPRITE, "child");
    EXPECT_EQ(child.sprite.texname, "t");
    EXPECT_FLOAT_EQ(child.sprite.tx, 9);
    EXPECT_FLOAT_EQ(child.sprite.hotx, 1);
    EXPECT_EQ(child.sprite.color, 0xAABBCCDDu);
    EXPECT_FLOAT_EQ(child.sprite.z, 0.1f);
    EXPECT_EQ(child.sprite.blend, BLEND_DEFAULT | BLEND_ZWRITE);
    EXPECT_TRUE(child.sprite.bYFlip);
    EXPECT_EQ(child.resgroup, 4);
    // "anim" is an Animation and "base" is a Sprite. The base lookup searches only the child's own
    // kind, so it fails and logs an error.
    EXPECT_NE(Log().find("Base resource 'base' is not defined."), std::string::npos);  // bases are per kind
    // The animation is still added, but without the base's fields, so its texname is empty.
    EXPECT_EQ(Described<RAnimation>(rm, RES_ANIMATION, "anim").sprite.texname, "");
}

TEST_F(ResourceScriptTest, ValuesThatSizeAllocationsAreCappedWithALogRow) {
    const std::string path = PutBeside("big.res",
                                     "Distortion d { mesh = 100000, 100000 }\n"
                                     "Distortion e { mesh = 512, 3 }\n"
                                     "Target t { size = 2000000000,\n 2000000000 }\n");
    // Oversized values are capped as the script is read, and one log row is written for each
    // capped value.
    palResourceManager rm(path.c_str());
    const struct {
        int value, capped;
    } read[] = {
        {Described<RDistort>(rm, RES_DISTORT, "d").cols, 512},
        {Described<RDistort>(rm, RES_DISTORT, "d").rows, 512},
        {Described<RDistort>(rm, RES_DISTORT, "e").cols, 512},
        {Described<RDistort>(rm, RES_DISTORT, "e").rows, 3},
        {Described<RTarget>(rm, RES_TARGET, "t").width, 8192},
        {Described<RTarget>(rm, RES_TARGET, "t").height, 8192},
    };
    for (const auto& r : read)
        EXPECT_EQ(r.value, r.capped);
    const std::string text = Log();
    for (const std::string row : {path + ", line 1: Value '100000' is too large, 512 is used.",
                                  path + ", line 3: Value '2000000000' is too large, 8192 is used.",
                                  path + ", line 4: Value '2000000000' is too large, 8192 is used."})
        EXPECT_NE(text.find(row + "\r\n"), std::string::npos) << row << " in\n" << text;
    int rows = 0;
    for (size_t at = text.find("is too large"); at != std::string::npos; at = text.find("is too large", at + 1))
        ++rows;
    EXPECT_EQ(rows, 4) << "one row per capped value";

    // The capped mesh is made and covers its whole grid.
    palDistortionMesh* mesh = rm.GetDistortionMesh("d");
    ASSERT_NE(mesh, nullptr);
    // The 512 by 512 mesh exists and every node up to (511, 511) is white; the first column past
    // the grid reads back as 0.
    EXPECT_EQ(mesh->GetColor(511, 511), 0xFFFFFFFFu);
    EXPECT_EQ(mesh->GetColor(512, 0), 0u);
}

TEST_F(ResourceScriptTest, DamagedScriptGivesOneReportNamingItAndClampsItsValues) {
    struct Case {
        const char* name;
        std::string script;
        // Each case's script goes through DamageReports; an empty problem means the run must
        // report nothing at all.
        std::string problem;  // a part of the one report; empty: no report
        void (*check)(palResourceManager&);
    } cases[] = {
        {"intact script", "Sprite s { texture = a.png rect = 0, 0, 32, 32 }\nAnimation a { frames = 8 }", "",
         nullptr},
        {"empty", "", "the resource script is empty", nullptr},
        {"only blanks", " \r\n\t\n", "the resource script is empty", nullptr},
        {"huge frame count", "Animation a { frames = 2147483647 }\nAnimation b { frames = 2147483647 }",
         "line 1: value '2147483647' is too large, 8192 is used; line 2: value '2147483647'",
         [](palResourceManager& rm) {
             // Both animations are capped, and the one report joins their rows with "; "; this
             // check covers only the first animation.
             EXPECT_EQ(static_cast<RAnimation*>(rm.FindRes(RES_ANIMATION, "a"))->frames, 8192);
         }},
        {"no frames", "Animation a { frames = 0 }", "line 1: value '0' is too small, 1 is used",
         [](palResourceManager& rm) {
             EXPECT_EQ(static_cast<RAnimation*>(rm.FindRes(RES_ANIMATION, "a"))->frames, 1);
         }},
        {"rectangle of +-2^31", "Sprite s {\n rect = -2147483648, 0, 2147483648, 2147483648 }",
         "line 2: value '-2147483648' is too small, -8192 is used; line 2: value '2147483648' is too large",
         [](palResourceManager& rm) {
             // -2^31 is raised to -8192 and 2^31 is lowered to 8192, while the 0 stays as it is.
             const SpriteParameters& p = static_cast<RSprite*>(rm.FindRes(RES_SPRITE, "s"))->sprite;
             EXPECT_EQ(p.tx, -8192.0f);
             EXPECT_EQ(p.ty, 0.0f);
             EXPECT_EQ(p.w, 8192.0f);
             EXPECT_EQ(p.h, 8192.0f);
         }},
        {"distortion rectangle", "Distortion d { rect = 0, 0, 99999999999, 5 }",
         "value '99999999999' is too large, 8192 is used",
         nullptr},
        {"texture naming a sprite", "Sprite base { texture = a.png }\nSprite s { texture = base }",
         "line 2: texture 'base' names a sprite, not a texture or an image", nullptr},
        {"texture naming a later animation", "Sprite s { texture = anim }\nAnimation anim {}",
         "line 1: texture 'anim' names a sprite", nullptr},
        {"texture and sprite of one name", "Texture base { filename = a.png }\nSprite base {}\n"
                                           "Sprite s { texture = base }",
         "", nullptr},
        // Cut short: what precedes the cut still loads.
        {"cut inside a block", "Sprite s {}\nSprite t { texture = a.png\n rect = 0, 0",
         "line 3: the script ends inside the block of 't': it is cut short",
         [](palResourceManager& rm) {
             // A block cut short still adds its resource, keeping whatever was read before the cut
             // (here the texture name).
             ASSERT_NE(rm.FindRes(RES_SPRITE, "s"), nullptr);
             ASSERT_NE(rm.FindRes(RES_SPRITE, "t"), nullptr);
             EXPECT_EQ(static_cast<RSprite*>(rm.FindRes(RES_SPRITE, "t"))->sprite.texname, "a.png");
         }},
        {"cut inside a quoted value", "Sprite s {}\nSprite t { texture = \"a.p",
         "line 2: the script ends inside the block of 't'", nullptr},
        {"cut after a name", "Sprite s {}\nSprite t", "line 2: the script ends before the block of 't'",
         [](palResourceManager& rm) { EXPECT_NE(rm.FindRes(RES_SPRITE, "s"), nullptr); }},
        {"cut after Include", "Sprite s {}\nInclude", "line 2: the script ends after Include", nullptr},
        {"cut inside a keyword", "Sprite s {}\n\nSpri",
         "line 3: 'Spri' where a resource should start; the rest of the script is not read",
         [](palResourceManager& rm) { EXPECT_NE(rm.FindRes(RES_SPRITE, "s"), nullptr); }},
        // Scrambled: the text passed over is told by its lines.
        {"scrambled between blocks", "Sprite s {}\n#%&x\n\nSprite t {}",
         "line 2: '#%&x' where a resource should start; the text up to line 4 is passed over",
         [](palResourceManager& rm) { EXPECT_NE(rm.FindRes(RES_SPRITE, "t"), nullptr); }},
        {"scrambled block opening", "Sprite s ]x {}\nSprite t {}",
         "line 1: ']x' where the block of 's' should start; the text up to line 2 is passed over",
         [](palResourceManager& rm) { EXPECT_NE(rm.FindRes(RES_SPRITE, "t"), nullptr); }},
        {"control bytes in a value", "Sprite s {}\nSprite t { texture = a\x01\x02.png }\nSprite u {}",
         "line 2: byte 0x01, not script text: the script is scrambled here",
         [](palResourceManager& rm) { EXPECT_NE(rm.FindRes(RES_SPRITE, "u"), nullptr); }},
        {"zero byte", std::string("Sprite s {}\nSprite t {}\n\0Sprite u {}", 36),
         "line 3: a zero byte, not script text: the 11 bytes after it are not read",
         [](palResourceManager& rm) {
             // "Sprite s {}\n" and "Sprite t {}\n" are 12 bytes each, so the zero byte sits at
             // index 24. The 11 bytes after it are "Sprite u {}", which therefore never loads.
             EXPECT_NE(rm.FindRes(RES_SPRITE, "t"), nullptr);
             EXPECT_EQ(rm.FindRes(RES_SPRITE, "u"), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        // A new DamageReports for each case makes each case its own run, so reusing one file name
        // does not hide a case's report.
        const std::string path = dir.Put("damaged.res", c.script);
        palResourceManager rm(path.c_str());
        // The check runs before the report is inspected, so a failed check and an unexpected
        // report show up separately.
        if (c.check)
            c.check(rm);
        EXPECT_TRUE(reports.TookOnly(path, c.problem));
    }
}

TEST_F(ResourceScriptTest, DamageInAnIncludedScriptIsReportedForThatScript) {
    testsupport::DamageReports reports;
    const std::string inner = PutBeside("inner.res", "Animation a { frames = -4 }");
    const std::string empty = PutBeside("empty.res");
    const std::string path = PutBeside("main.res", "Include \"" + inner + "\"\nInclude \"" + empty + "\"");
    // inner.res has a frame count that is too small and empty.res is empty. Each should be
    // reported under its own name; main.res itself is not faulty.
    palResourceManager rm(path.c_str());
    const auto taken = reports.Taken();
    // Exactly two reports, in include order, neither naming main.res.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].file, inner);
    EXPECT_EQ(taken[1].file, empty);
}
