#include "swf/TraceRows.h"

#include "swf/LogRow.h"

namespace swf {

bool TraceRows::Admit(const std::string& text, std::string& row)
{
    if (written_ >= kMaxTracesPerStep) {
        ++leftOut_;
        return false;
    }
    ++written_;
    row = CutLogRow(text);
    return true;
}

std::string TraceRows::EndStep()
{
    std::string row;
    if (leftOut_)
        row = "SWF: " + std::to_string(leftOut_) + " more traces of one step were left out (a step writes at most " +
              std::to_string(kMaxTracesPerStep) + ")";
    written_ = leftOut_ = 0;
    return row;
}

} // namespace swf
