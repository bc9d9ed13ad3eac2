#pragma once
// The tokenizer of resource scripts. A script is a list of blocks
//   Sprite cursor : baseSprite { texture = cursor.png  rect = 0, 0, 32, 32 }
// with ";" comments up to the end of the line. Keywords match as prefixes,
// case-sensitively, so "Spriteful" reads as "Sprite" and then "ful"; numbers
// that run into hexadecimal letters turn into strings (colours that start
// with a digit must be quoted).

#include <cstdint>
#include <string>
#include <vector>

class PAL;

enum {
    TTNONE = 0,
    TTEND = 1,
    TTNUMBER = 2,
    TTSTRING = 3,
    TTBOOL = 4,
    TTEQUALS = 5,
    TTBASED = 6,  // ":"
    TTSEPARATOR = 7,  // ","
    TTOPENBLOCK = 8,
    TTCLOSEBLOCK = 9,

    TTRES__FIRST = 10,
    TTRES_INCLUDE = 11,
    TTRES_RESOURCE,
    TTRES_TEXTURE,
    TTRES_SOUND,
    TTRES_MUSIC,
    TTRES_STREAM,
    TTRES_TARGET,
    TTRES_SPRITE,
    TTRES_ANIMATION,
    TTRES_FONT,
    TTRES_PARTICLE,
    TTRES_DISTORT,
    TTRES_STRTABLE,  // 23
    TTRES__LAST = 24,

    TTPAR__FIRST = 25,
    TTPAR_FILENAME = 26,
    TTPAR_RESGROUP,
    TTPAR_MIPMAP,
    TTPAR_AMPLIFY,
    TTPAR_SIZE,
    TTPAR_ZBUFFER,
    TTPAR_TEXTURE,
    TTPAR_RECT,
    TTPAR_HOTSPOT,
    TTPAR_BLENDMODE,
    TTPAR_COLOR,
    TTPAR_ZORDER,
    TTPAR_FLIP,
    TTPAR_SCALE,
    TTPAR_PROPORTION,
    TTPAR_ROTATION,
    TTPAR_FRAMES,
    TTPAR_FPS,
    TTPAR_MODE,
    TTPAR_TRACKING,
    TTPAR_SPACING,
    TTPAR_SPRITE,
    TTPAR_MESH,  // 48
    TTPAR__LAST = 49,

    TTCON_COLORMUL = 51,
    TTCON_COLORADD,
    TTCON_ALPHABLND,
    TTCON_ALPHAADD,
    TTCON_ZWRITE,
    TTCON_NOZWRITE,
    TTCON_FORWARD,
    TTCON_REVERSE,
    TTCON_PINGPONG,
    TTCON_NOPINGPONG,
    TTCON_LOOP,
    TTCON_NOLOOP,
    TTCON_CIRCLE,
    TTCON_RECT,
    TTCON_ALPHA,  // 65
};

inline bool IsResourceKeyword(int type) { return type > TTRES__FIRST && type < TTRES__LAST; }
inline bool IsParameterKeyword(int type) { return type > TTPAR__FIRST && type < TTPAR__LAST; }

// Names, file names and token values keep at most this many characters.
const size_t RESOURCE_NAME_LENGTH = 127;

class RScriptParser {
public:
    // The text ends at its first zero byte. A zero byte and other control
    // bytes (all but tab and line breaks) are not script text: the first
    // of them is noted as damage when the tokenizer reaches it.
    RScriptParser(const std::string& name, const std::string& script);
    ~RScriptParser();
    RScriptParser(const RScriptParser&) = delete;
    RScriptParser& operator=(const RScriptParser&) = delete;

    // Reads the next token and returns its type.
    int get_token();
    // The next get_token reads the current token again.
    void put_back();

    int get_line() const { return line; }
    const std::string& get_name() const { return scriptname; }

    const char* tkn_string() const { return tokenvalue.c_str(); }
    int tkn_int() const;
    float tkn_float() const;
    bool tkn_bool() const;
    // Hexadecimal digits, read as resource scripts expect them: a
    // non-digit above "9" counts as 15, one below "0" fills the value's high
    // bits, and only the last eight digits remain.
    uint32_t tkn_hex() const;

    // One log line: "<script>, line <n>: <start>'<token>'<end>", the token
    // shown as "<EOF>" when it is empty.
    void ScriptPostError(const char* start, const char* ignored, const char* end);

    // Damage found in the script, kept as "line <n>: <what>" and reported
    // as one row once the script has been read.
    void NoteDamage(const std::string& what);
    std::vector<std::string> damage;

    // The texture names the script gives, checked once it has been read.
    struct TextureName {
        int line;
        std::string name;
    };
    std::vector<TextureName> textureNames;

    int tokentype = TTNONE;
    std::string tokenvalue;

private:
    void NoteControlBytes(size_t from, size_t to);

    std::string script;
    size_t bytesAfterZero = 0;  // of the text given, cut at its zero byte
    bool zeroByteNoted = false;
    bool controlByteNoted = false;
    size_t position = 0;
    size_t tokenStart = 0;
    std::string scriptname;
    int line = 1;
    PAL* pal;
};
