// BMFont text descriptions: one tag per line followed by key=value pairs,
//   char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15
#include <climits>
#include <cstdlib>
#include <map>

#include "platform/FontLoaders.h"

namespace FontLoaders {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class LineCursor {
public:
    explicit LineCursor(const std::string& line) : line_(line) {}

    bool AtEnd() const { return at_ >= line_.size(); }
    char Peek() const { return AtEnd() ? '\0' : line_[at_]; }
    void Advance() { ++at_; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(line_[at_]))
            ++at_;
    }

    // A quoted run, quotes included (the closing one may be missing at the
    // end of the line), or a run up to a blank or "=".
    std::string Token() {
        const size_t start = at_;
        if (Peek() == '"') {
            const size_t close = line_.find('"', at_ + 1);
            at_ = close == std::string::npos ? line_.size() : close + 1;
        } else {
            while (!AtEnd() && !IsBlank(line_[at_]) && line_[at_] != '=')
                ++at_;
        }
        return line_.substr(start, at_ - start);
    }

private:
    const std::string& line_;
    size_t at_ = 0;
};

// The decimal number at the start of a value; a quoted value reads as 0.
int Number(const std::string& value) {
    const long n = std::strtol(value.c_str(), nullptr, 10);
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

int CFontLoaderTextFormat::Load() {
    size_t start = 0;
    while (true) {
        const size_t end = file.find('\n', start);
        ReadLine(file.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (charLines < announcedChars)
        NoteDamage("cut short: " + std::to_string(charLines) + " of the " + std::to_string(announcedChars) +
                   " chars it announces");
    return 0;
}

void CFontLoaderTextFormat::ReadLine(const std::string& line) {
    LineCursor cursor(line);
    cursor.SkipBlanks();
    const std::string tag = cursor.Token();

    std::map<std::string, std::string> values;
    while (true) {
        cursor.SkipBlanks();
        const std::string key = cursor.Token();
        cursor.SkipBlanks();
        if (cursor.AtEnd() || cursor.Peek() != '=')
            break;
        cursor.Advance();
        cursor.SkipBlanks();
        const bool valueAtEnd = cursor.AtEnd();
        const std::string value = cursor.Token();
        values[key] = value;  // a repeated key: the last one counts
        if (tag == "info" && key == "outline")
            outline = Number(value);
        if (valueAtEnd)
            break;
    }
    // A missing key counts as 0, a missing file name as empty.
    auto get = [this, &values, &tag](const char* key) {
        auto found = values.find(key);
        if (found == values.end())
            return 0;
        const int n = Number(found->second);
        if (n == INT_MIN || n == INT_MAX)
            NoteDamage(tag + ": " + key + "=" + found->second + " is beyond the integer range");
        return n;
    };

    if (tag == "common") {
        SetCommonValues(get("lineHeight"), get("base"), get("scaleW"), get("scaleH"), get("pages"),
                        get("packed") != 0);
    } else if (tag == "page") {
        const std::string quoted = values.count("file") ? values["file"] : std::string();
        SetPageFile(get("id"), quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string());
    } else if (tag == "chars") {
        announcedChars = get("count");
    } else if (tag == "char") {
        ++charLines;
        AddGlyph(get("id"), get("x"), get("y"), get("width"), get("height"), get("xoffset"), get("yoffset"),
                 get("xadvance"), get("page"), get("chnl"));
    } else if (tag == "kerning") {
        AddKerning(get("first"), get("second"), get("amount"));
    }
}

}  // namespace FontLoaders
