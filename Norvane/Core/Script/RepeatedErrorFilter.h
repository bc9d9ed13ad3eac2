#pragma once
// Keeps a script error that happens every frame from growing the log without
// bound: the first report of a text in a run is written, identical reports
// after it are only counted, and the count is written at most once a second.

#include <cstdint>
#include <map>
#include <string>

namespace Norvane {

class RepeatedErrorFilter {
public:
    // The log row to write for this report at the given time in milliseconds
    // (any steadily increasing clock): the report itself the first time, a
    // count row when a second has passed since the text's last row, else
    // empty (nothing to write).
    std::string RowFor(const std::string& report, std::uint32_t nowMs);

private:
    struct Seen {
        std::uint32_t lastRowMs;
        unsigned uncounted;  // repeats not yet written
    };
    std::map<std::string, Seen> m_seen;
};

}  // namespace Norvane
