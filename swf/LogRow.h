#pragma once
// A movie's own text quoted in a log row (a trace, a name or an address
// in one of the player's rows) may be as long as any script text; the row
// keeps its start only, so no movie makes a long row.

#include <cstddef>
#include <string>

namespace swf {

constexpr size_t kMaxLogRowBytes = 1024;

// `text` as it is when it fits in kMaxLogRowBytes; else as much of it as
// fits, ending at a whole character, and a mark telling its full length.
std::string CutLogRow(const std::string& text);

} // namespace swf
