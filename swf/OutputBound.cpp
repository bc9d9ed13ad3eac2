/*
 * Gates one kind of output for a player: Admit is asked per item, EndStep closes each step and
 * EndLife closes the movie, each returning a log row or an empty string.
 */
#include "swf/OutputBound.h"

namespace swf {

bool OutputBound::Admit()
{
    // Each admitted trace is itself a row, so once rows are spent every trace is refused, not just
    // those over the step's count.
    if (sentInStep_ >= kind_.perStep || (kind_.eachIsRow && RowsSpent())) {
        ++leftOutInStep_;
        return false;
    }
    ++sentInStep_;
    if (kind_.eachIsRow)
        ++rows_;
    return true;
}

std::string OutputBound::EndStep()
{
    const size_t leftOut = leftOutInStep_;
    sentInStep_ = leftOutInStep_ = 0;
    if (!leftOut)
        return std::string();
    // The step row counts as a row too: at 499 rows this one makes 500, and later steps add to the
    // end-of-life total instead.
    if (!RowsSpent()) {
        ++rows_;
        return "SWF: " + std::to_string(leftOut) + " more " + kind_.name + " of one step were left out (a step " +
               kind_.sentAs + " at most " + std::to_string(kind_.perStep) + ")";
    }
    leftOutAfterRows_ += leftOut;
    if (toldSpent_)
        return std::string();
    toldSpent_ = true;
    return "SWF: the movie has written its " + std::to_string(kMaxRowsPerMovie) + " rows of " + kind_.name +
           "; those it leaves out from now on are counted in one row when it ends";
}

std::string OutputBound::EndLife()
{
    // A step a failure cut short has not told its own.
    const size_t leftOut = leftOutAfterRows_ + leftOutInStep_;
    sentInStep_ = leftOutInStep_ = rows_ = leftOutAfterRows_ = 0;
    toldSpent_ = false;
    if (!leftOut)
        return std::string();
    return "SWF: " + std::to_string(leftOut) + " more " + kind_.name + " of the movie were left out (a step " +
           kind_.sentAs + " at most " + std::to_string(kind_.perStep) + ", and a movie writes at most " +
           std::to_string(kMaxRowsPerMovie) + " rows of them)";
}

} // namespace swf
