#pragma once
// What a movie's traces may write to the game's log in one step of the
// player: rows cut to length (see LogRow.h), and so many of them; the
// traces past that are counted and told in one row when the step ends, so
// a script tracing in a loop writes a few rows, not a flood that pushes
// the earlier runs out of the log.

#include <cstddef>
#include <string>

namespace swf {

constexpr size_t kMaxTracesPerStep = 100;

class TraceRows {
public:
    // The row a trace writes, cut to length; false (and the trace counted
    // as left out) once the step wrote its rows.
    bool Admit(const std::string& text, std::string& row);
    // The row telling how many traces the step left out, empty when none
    // was; the next step starts afresh.
    std::string EndStep();

private:
    size_t written_ = 0;
    size_t leftOut_ = 0;
};

} // namespace swf
