/*
 * Turns resource script text into tokens for the resource parser. get_token skips blanks, line
 * breaks and ";" comments, then reads a number, a quoted string, a keyword matched from KEYWORDS
 * as a prefix, or an unquoted string up to a delimiter, and leaves its type and value in tokentype
 * and tokenvalue for the tkn_ readers. put_back rewinds to the start of the last token, one step
 * only, since tokenStart holds a single position. The zero byte and the first control byte are
 * each noted once into damage, and log lines go through the platform reference held from
 * construction to destruction.
 */
#include "platform/ResourceScriptParser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/PAL.h"

namespace {

// The text is matched as a prefix of the input and type is the token type returned for it.
struct Keyword {
    const char* text;
    int type;
};

// Tried in this order; the first whose text starts the input wins.
const Keyword KEYWORDS[] = {
    {"=", TTEQUALS}, {":", TTBASED}, {",", TTSEPARATOR}, {"{", TTOPENBLOCK}, {"}", TTCLOSEBLOCK},
    {"true", TTBOOL}, {"false", TTBOOL},

    {"Include", TTRES_INCLUDE}, {"Resource", TTRES_RESOURCE}, {"Texture", TTRES_TEXTURE}, {"Sound", TTRES_SOUND},
    {"Music", TTRES_MUSIC}, {"Stream", TTRES_STREAM}, {"Target", TTRES_TARGET}, {"Sprite", TTRES_SPRITE},
    {"Animation", TTRES_ANIMATION}, {"Font", TTRES_FONT}, {"Particle", TTRES_PARTICLE},
    {"Distortion", TTRES_DISTORT}, {"StringTable", TTRES_STRTABLE},

    {"filename", TTPAR_FILENAME}, {"resgroup", TTPAR_RESGROUP}, {"mipmap", TTPAR_MIPMAP},
    {"amplify", TTPAR_AMPLIFY}, {"size", TTPAR_SIZE}, {"zbuffer", TTPAR_ZBUFFER}, {"texture", TTPAR_TEXTURE},
    {"rect", TTPAR_RECT}, {"hotspot", TTPAR_HOTSPOT}, {"blendmode", TTPAR_BLENDMODE}, {"color", TTPAR_COLOR},
    {"zorder", TTPAR_ZORDER}, {"flip", TTPAR_FLIP}, {"scale", TTPAR_SCALE}, {"proportion", TTPAR_PROPORTION},
    {"rotation", TTPAR_ROTATION}, {"frames", TTPAR_FRAMES}, {"fps", TTPAR_FPS}, {"mode", TTPAR_MODE},
    {"tracking", TTPAR_TRACKING}, {"spacing", TTPAR_SPACING}, {"sprite", TTPAR_SPRITE}, {"mesh", TTPAR_MESH},

    {"COLORMUL", TTCON_COLORMUL}, {"COLORADD", TTCON_COLORADD}, {"ALPHABLEND", TTCON_ALPHABLND},
    {"ALPHAADD", TTCON_ALPHAADD}, {"ZWRITE", TTCON_ZWRITE}, {"NOZWRITE", TTCON_NOZWRITE},
    {"FORWARD", TTCON_FORWARD}, {"REVERSE", TTCON_REVERSE}, {"PINGPONG", TTCON_PINGPONG},
    {"NOPINGPONG", TTCON_NOPINGPONG}, {"LOOP", TTCON_LOOP}, {"NOLOOP", TTCON_NOLOOP}, {"CIRCLE", TTCON_CIRCLE},
    {"RECT", TTCON_RECT}, {"ALPHA", TTCON_ALPHA},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The script never holds a zero byte because the constructor cuts it there, so strchr never
// matches the string's terminating null.
bool EndsUnquoted(char c) { return std::strchr(" \t\r\n,={}:", c) != nullptr; }

}  // namespace

// bytesAfterZero counts the zero byte itself, so "ab\0cd" gives script "ab" and 3, and the note
// later reports 2 bytes. It relies on script being declared before it. With no zero byte, substr
// takes the whole text and it is 0.
RScriptParser::RScriptParser(const std::string& name, const std::string& text)
    : script(text.substr(0, text.find('\0'))),
      bytesAfterZero(text.size() - script.size()),
      scriptname(name),
      pal(palCreate(PAL_VERSION)) {}

RScriptParser::~RScriptParser() {
    if (pal)
        pal->Release();
}

int RScriptParser::get_token() {
    // Blanks, line breaks and comments.
    while (position < script.size()) {
        const char c = script[position];
        // Only '\n' counts a line, so "\r\n" counts once.
        if (c == '\n')
            ++line;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++position;
        } else if (c == ';') {
            // The line break is left unread so the next pass of the loop counts it.
            while (position < script.size() && script[position] != '\n' && script[position] != '\r')
                ++position;
        } else {
            break;
        }
    }
    // tokenStart lies after the blanks, and no token holds a line break, so put_back never needs
    // to rewind line.
    tokenStart = position;
    if (position >= script.size()) {
        // It is noted once, even when the end is put back and read again.
        if (bytesAfterZero && !zeroByteNoted) {
            zeroByteNoted = true;
            NoteDamage("a zero byte, not script text: the " + std::to_string(bytesAfterZero - 1) +
                       " bytes after it are not read");
        }
        tokentype = TTEND;
        tokenvalue.clear();
        return tokentype;
    }

    size_t end = position;
    size_t valueStart = position;
    size_t valueEnd;
    const char first = script[position];
    if (IsDigit(first) || first == '.' || first == '-') {
        tokentype = TTNUMBER;
        while (end < script.size() && (IsDigit(script[end]) || script[end] == '.' || script[end] == '-'))
            ++end;
        // "0FF" reads as the string "0FF", but "1A2" reads as the string "1A" and then the number
        // "2".
        if (end < script.size() && IsHexLetter(script[end])) {
            tokentype = TTSTRING;
            while (end < script.size() && IsHexLetter(script[end]))
                ++end;
        }
        valueEnd = end;
    } else if (first == '"') {
        tokentype = TTSTRING;
        valueStart = ++end;
        // An unclosed quote ends at the line break. The quotes stay out of the value.
        while (end < script.size() && script[end] != '"' && script[end] != '\n' && script[end] != '\r')
            ++end;
        valueEnd = end;
        if (end < script.size() && script[end] == '"')
            ++end;
    } else {
        const Keyword* keyword = nullptr;
        // The first match wins, so ALPHABLEND and ALPHAADD must come before ALPHA in the table.
        for (const Keyword& k : KEYWORDS)
            if (script.compare(position, std::strlen(k.text), k.text) == 0) {
                keyword = &k;
                break;
            }
        if (keyword) {
            tokentype = keyword->type;
            end += std::strlen(keyword->text);
        } else {
            tokentype = TTSTRING;
            while (end < script.size() && !EndsUnquoted(script[end]))
                ++end;
        }
        valueEnd = end;
    }
    NoteControlBytes(valueStart, valueEnd);
    // Only the value is cut to RESOURCE_NAME_LENGTH, and position still passes the whole token.
    tokenvalue = script.substr(valueStart, std::min(valueEnd - valueStart, RESOURCE_NAME_LENGTH));
    // Every branch moves end at least one byte, so each call makes progress.
    position = end;
    return tokentype;
}

// Scrambled text shows as bytes no script holds; the first is noted.
void RScriptParser::NoteControlBytes(size_t from, size_t to) {
    if (controlByteNoted)
        return;
    for (size_t i = from; i < to; ++i) {
        const unsigned char c = static_cast<unsigned char>(script[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            controlByteNoted = true;
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            NoteDamage(std::string("byte ") + hex + ", not script text: the script is scrambled here");
            return;
        }
    }
}

void RScriptParser::put_back() {
    position = tokenStart;
}

int RScriptParser::tkn_int() const {
    // strtol stops at the first non-digit, so "12.5" gives 12 and "abc" gives 0. The clamp matters
    // where long is wider than int.
    const long n = std::strtol(tokenvalue.c_str(), nullptr, 10);
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

float RScriptParser::tkn_float() const {
    return static_cast<float>(std::atof(tokenvalue.c_str()));
}

bool RScriptParser::tkn_bool() const {
    // "True" and "t" are true, while "false", numbers and an empty value are false.
    return !tokenvalue.empty() && (tokenvalue[0] == 't' || tokenvalue[0] == 'T');
}

uint32_t RScriptParser::tkn_hex() const {
    uint32_t value = 0;
    for (const char ch : tokenvalue) {
        int8_t c = static_cast<int8_t>(ch);
        // 'a'..'f' drop to ':'..'?', just above '9', so "1f" traces 'f' as 102-39=63 and then
        // 63-48=15, giving 0x1F.
        if (c >= 'a')
            c = static_cast<int8_t>(c - 39);
        if (c >= 'A')
            c = static_cast<int8_t>(c - 7);
        c = static_cast<int8_t>(c - '0');
        if (c > 15)
            c = 15;
        value = (value << 4) | static_cast<uint32_t>(static_cast<int32_t>(c));
    }
    return value;
}

void RScriptParser::ScriptPostError(const char* start, const char*, const char* end) {
    // The middle argument is not used, and nothing is logged when palCreate failed. line is the
    // line of the token just read.
    if (pal)
        pal->System_Log("%s, line %d: %s'%s'%s", scriptname.c_str(), line, start,
                        tokenvalue.empty() ? "<EOF>" : tokenvalue.c_str(), end);
}

void RScriptParser::NoteDamage(const std::string& what) {
    damage.push_back("line " + std::to_string(line) + ": " + what);
}
