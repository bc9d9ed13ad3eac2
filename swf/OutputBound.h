#pragma once
// What a movie's scripts send out of the player that ends in the game's
// log: its traces (a row each) and its FSCommands (which a listener may
// write as rows). A step sends so many; the rest are counted and told in
// one row when the step ends. Over the movie's life its rows of each kind
// (those and the step rows) are bounded too: once they are spent, one row
// says so, and what is left out after is told in one row when the movie
// goes. However long a movie plays, it writes a few hundred rows and never
// pushes the earlier runs out of the log.

#include <cstddef>
#include <string>

namespace swf {

struct OutputKind {
    const char* name;      // "traces"
    const char* sentAs;    // "writes": what a step does with them
    size_t perStep;        // sent in one step at most
    bool eachIsRow;        // each one sent is a row of the log
};

constexpr size_t kMaxTracesPerStep = 100;
constexpr size_t kMaxFsCommandsPerStep = 100;
// Rows of one kind over a movie's life.
constexpr size_t kMaxRowsPerMovie = 500;

inline constexpr OutputKind kTraceOutput{"traces", "writes", kMaxTracesPerStep, true};
inline constexpr OutputKind kFsCommandOutput{"FSCommands", "passes on", kMaxFsCommandsPerStep, false};

class OutputBound {
public:
    explicit OutputBound(const OutputKind& kind) : kind_(kind) {}

    // Whether one more may be sent now; else it is counted as left out.
    bool Admit();
    // The row telling what the step left out, empty when nothing was or
    // the movie's rows are spent; the next step starts afresh.
    std::string EndStep();
    // The row telling what the movie left out once its rows were spent,
    // empty when nothing was; the next movie starts afresh.
    std::string EndLife();

private:
    bool RowsSpent() const { return rows_ >= kMaxRowsPerMovie; }

    const OutputKind& kind_;
    size_t sentInStep_ = 0;
    size_t leftOutInStep_ = 0;
    size_t rows_ = 0;
    size_t leftOutAfterRows_ = 0;
    bool toldSpent_ = false;
};

} // namespace swf
