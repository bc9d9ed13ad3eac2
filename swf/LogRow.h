#pragma once
// A movie's own text quoted in a log row (a trace, a name or an address
// in one of the player's rows) may be as long as any script text; the row
// keeps its start only, so no movie makes a long row.

#include <cstddef>
#include <string>
#include <string_view>

namespace swf {

constexpr size_t kMaxLogRowBytes = 1024;

// `text` as it is when it fits in kMaxLogRowBytes; else as much of it as
// fits, ending at a whole character, and a mark telling its full length.
std::string CutLogRow(const std::string& text);

// A row built in room set aside beforehand: building it allocates nothing,
// so it can tell of memory that ran out. Parts that do not fit are cut at
// a whole character.
class FixedLogRow {
public:
    FixedLogRow() { text_.reserve(kMaxLogRowBytes); }
    void Clear() { text_.clear(); }
    FixedLogRow& operator<<(std::string_view part);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace swf
