#include "platform/PalFontDescription.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

const size_t MAX_LINE = 255;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

class Scanner {
public:
    Scanner(const std::string& text, size_t at) : text_(text), at_(at) {}

    void SkipSpaces() {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A decimal integer with an optional sign, as "%d" reads it.
    bool Integer(int& value) {
        SkipSpaces();
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const long n = std::strtol(start, &end, 10);
        if (end == start)
            return false;
        at_ += end - start;
        value = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
        beyondRange_ = beyondRange_ || value != n;
        return true;
    }
    // A word of non-space characters, as "%s" reads it.
    std::string Word() {
        SkipSpaces();
        const size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    // Whether a number read was beyond the integer range (and was cut to it).
    bool BeyondRange() const { return beyondRange_; }

private:
    const std::string& text_;
    size_t at_;
    bool beyondRange_ = false;
};

// "Bitmap = name": the name, or empty when the line does not read so.
std::string BitmapName(const std::string& line) {
    Scanner s(line, 6);
    s.SkipSpaces();
    if (!s.Take('='))
        return std::string();
    return s.Word();
}

// The folder of the description, cut after its last "\" or else its last "/".
std::string FolderOf(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "Char = <code>, x, y, w, h, pre, post"; false for a line to skip. damage
// tells what was wrong with a line that was meant as a glyph.
bool ReadCharLine(const std::string& line, PalFontGlyph& glyph, std::string& damage) {
    size_t at = line.find('=');
    if (at == std::string::npos)
        return false;
    ++at;
    while (at < line.size() && line[at] == ' ')
        ++at;
    uint32_t code = 0;
    if (at < line.size() && line[at] == '"') {
        if (at + 2 >= line.size())
            return false;  // no character and closing quote after the quote
        code = static_cast<unsigned char>(line[at + 1]);
        at += 3;
    } else {
        for (int d; at < line.size() && (d = HexDigit(line[at])) >= 0; ++at) {
            code = code * 16 + d;
            if (code > 255)
                return false;
        }
    }
    Scanner s(line, at);
    int* numbers[] = {&glyph.x, &glyph.y, &glyph.w, &glyph.h, &glyph.pre, &glyph.post};
    for (int* number : numbers) {
        s.SkipSpaces();
        if (!s.Take(',') || !s.Integer(*number)) {
            damage = "fewer than six numbers";
            return false;
        }
    }
    if (s.BeyondRange())
        damage = "a number beyond the integer range";
    glyph.code = code;
    return true;
}

// Copies the text up to the first line feed, carriage return or end into
// line (at most 255 characters kept) and returns the position after every
// line feed and carriage return that follows, so empty lines vanish.
size_t GetLine(const std::string& text, size_t at, std::string& line) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    line = text.substr(at, std::min(end - at, MAX_LINE));
    at = end;
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

}  // namespace

PalFontDescription ReadPalFontDescription(const std::string& bytes, const std::string& path, bool textureGiven) {
    const std::string text = bytes.substr(0, bytes.find('\0'));
    PalFontDescription description;
    std::string line;
    size_t at = GetLine(text, 0, line);
    if (line != "[PALFONT]")
        return description;
    description.headerOk = true;
    if (textureGiven)
        description.bitmaps.emplace_back();

    std::set<uint32_t> codes;
    long lineNumber = 1;  // counted in the text, as GetLine passes over empty lines
    size_t counted = 0;
    while (at < text.size()) {
        lineNumber += std::count(text.begin() + counted, text.begin() + at, '\n');
        counted = at;
        at = GetLine(text, at, line);
        if (line.compare(0, 6, "Bitmap") == 0) {
            if (textureGiven)
                continue;
            const std::string name = BitmapName(line);
            if (!name.empty())
                description.bitmaps.push_back(PalFontBitmap{FolderOf(path) + name, {}});
        } else if (line.compare(0, 4, "Char") == 0) {
            PalFontGlyph glyph;
            std::string damage;
            const bool read = ReadCharLine(line, glyph, damage);
            if (!damage.empty())
                description.damage.push_back("line " + std::to_string(lineNumber) + ": Char with " + damage);
            if (!read || description.bitmaps.empty() || !codes.insert(glyph.code).second)
                continue;
            description.bitmaps.back().glyphs.push_back(glyph);
        }
    }
    return description;
}
