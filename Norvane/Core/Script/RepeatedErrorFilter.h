#pragma once
// Keeps a script error that happens every frame from growing the log without
// bound: the first report of a text is written, identical reports after it
// are only counted, and the count is written at most once a second. A count
// still open when its burst ends is written at the next check after that
// second, or at shutdown, so no repeat goes unreported.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Norvane {

class RepeatedErrorFilter {
public:
    // How many texts are remembered; the one seen longest ago makes room for
    // a new one (its open count is written first), and is written in full
    // again should it come back.
    static const std::size_t kMaxTexts = 64;

    // The log row to write for this report at the given time in milliseconds
    // (any steadily increasing clock): the report itself the first time, a
    // count row when a second has passed since the text's last row, else
    // empty (nothing to write).
    std::string RowFor(const std::string& report, std::uint32_t nowMs);

    // Whether some repeats are counted but not written yet; cheap enough to
    // ask at every script entry.
    bool HasOpenCounts() const { return m_openCounts != 0 || !m_due.empty(); }

    // The count rows that are due at nowMs: those of texts whose last row
    // is a second old or more, and those of texts forgotten to make room.
    std::vector<std::string> TakeDueRows(std::uint32_t nowMs);

    // Every open count, due or not (at shutdown).
    std::vector<std::string> TakeAllRows();

private:
    struct Seen {
        std::uint32_t lastRowMs;
        std::uint32_t lastSeenMs;
        unsigned uncounted;  // repeats not yet written
    };
    using SeenMap = std::map<std::string, Seen>;

    std::string TakeCountRow(SeenMap::iterator entry, std::uint32_t nowMs);
    void MakeRoom(std::uint32_t nowMs);

    SeenMap m_seen;
    std::size_t m_openCounts = 0;     // entries whose uncounted is not 0
    std::vector<std::string> m_due;   // counts of forgotten texts
};

}  // namespace Norvane
