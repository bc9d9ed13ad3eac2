#include "Norvane/Core/Log/LogPage.h"

#include <string_view>
#include <vector>

const char* const LOG_PAGE_FOOTER =
    "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

const char* const LOG_LEVEL_INFO = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
const char* const LOG_LEVEL_DEBUG = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
const char* const LOG_LEVEL_ERROR = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
const char* const LOG_LEVEL_WARNING = "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";

namespace {

const char* const PAGE_HEAD =
    "<html>\n<head>\n<title>Game log</title></head>\n<body>\n\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n\t\t\t\t<TBODY>\n";

// The text that begins every run block, before its first rule of hyphens.
const char* const BLOCK_START =
    "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">";

const char* const COMPUTER_NAME_WORD = "Computername:";

// What every row begins and ends with.
const char* const ROW_START =
    "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
const char* const ROW_END = "\t</FONT></TD>\n</TR>\n";

std::string Rule()
{
    return std::string(224, '-');
}

// A block's opening up to its start stamp.
std::string OpeningBeforeStamp()
{
    return BLOCK_START + Rule() +
           "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">";
}

// The last rule, which ends every run block.
std::string BlockEnd()
{
    return "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" + Rule() +
           "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
}

bool StartsWithAt(const std::string& text, std::string::size_type at, const std::string& start)
{
    return text.compare(at, start.size(), start) == 0;
}

// The pieces a page is made of after its head: run blocks and rows.
struct PagePieces {
    const std::string blockOpening = OpeningBeforeStamp();
    const std::string blockEnd = BlockEnd();
    const std::string rowStart = ROW_START;
    const std::string rowEnd = ROW_END;

    // The end of the whole piece that starts at `at`: npos when none starts
    // there or it has no end (the text was cut in it). A block holds no
    // row's end: an opening that a row quotes without the rest of the block
    // is no block.
    std::string::size_type End(const std::string& text, std::string::size_type at, bool& isBlock) const
    {
        isBlock = StartsWithAt(text, at, blockOpening);
        const std::string* end = nullptr;
        if (isBlock)
            end = &blockEnd;
        else if (StartsWithAt(text, at, rowStart))
            end = &rowEnd;
        else
            return std::string::npos;
        const std::string::size_type found = text.find(*end, at);
        if (found == std::string::npos)
            return found;
        if (isBlock && std::string_view(text).substr(at, found - at).find(rowEnd) != std::string_view::npos)
            return std::string::npos;
        return found + end->size();
    }
};

}  // namespace

std::string LogPageHead()
{
    return PAGE_HEAD;
}

std::string LogRunBlockOpening(const std::string& startStamp)
{
    return OpeningBeforeStamp() + startStamp +
           "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t\t\t<TR>\n"
           "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" +
           Rule() +
           "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";
}

std::string LogRunBlock(const std::string& startStamp, const SLogSystemInfo& info)
{
    const std::string lineStart =
        "\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";
    return LogRunBlockOpening(startStamp) + COMPUTER_NAME_WORD + " " + info.computerName +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n" + lineStart + "OS: " + info.osName +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n" + lineStart + "Language: " + info.language +
           "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n" + lineStart + "Processor: " + info.processor +
           "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n" + lineStart + "Video: " + info.video +
           "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: " +
           info.memory +
           "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n" + BlockEnd();
}

std::string LogRow(const std::string& time, const std::string& text)
{
    return ROW_START + time +
           ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n\t<FONT color=\"black\" size=\"2\">\n" +
           text + ROW_END;
}

namespace {

// The whole pieces of a page from `at` on: where its run blocks start and
// where the walk stopped (at the closing tags, or where no whole piece
// follows). Only the blocks the logger wrote count as runs, whatever the
// rows' messages say.
struct PageWalk {
    std::vector<std::string::size_type> blocks;
    std::string::size_type end = 0;
};

PageWalk WalkPieces(const std::string& text, std::string::size_type at)
{
    const PagePieces pieces;
    const std::string footer = LOG_PAGE_FOOTER;
    PageWalk walk;
    while (!StartsWithAt(text, at, footer)) {
        bool isBlock = false;
        const std::string::size_type end = pieces.End(text, at, isBlock);
        if (end == std::string::npos)
            break;
        if (isBlock)
            walk.blocks.push_back(at);
        at = end;
    }
    walk.end = at;
    return walk;
}

// The last LOG_RUNS_KEPT runs of the walk, with their rows.
std::string LastRuns(const std::string& text, const PageWalk& walk)
{
    if (walk.blocks.empty())
        return "";
    const std::size_t kept = LOG_RUNS_KEPT;
    const std::size_t first = walk.blocks.size() > kept ? walk.blocks.size() - kept : 0;
    return text.substr(walk.blocks[first], walk.end - walk.blocks[first]);
}

}  // namespace

std::string KeptLogRuns(const std::string& oldText)
{
    const std::string head = LogPageHead();
    if (!StartsWithAt(oldText, 0, head))
        return "";
    // A page cut while a row was written (no closing tags, a partial row,
    // the rest of the old closing tags) ends after its last whole piece.
    return LastRuns(oldText, WalkPieces(oldText, head.size()));
}

std::string KeptLogRunsOfTail(const std::string& tail)
{
    // The tail may start anywhere, even inside a row that quotes a run
    // block. No piece but a row holds a row's end, and a row ends at the
    // first one after its start, so the text right after the first row end
    // is the start of a piece. A block before it counts when the walk from
    // it passes there: one that a row quotes stops inside that row.
    const PagePieces pieces;
    const std::string::size_type rowEnd = tail.find(pieces.rowEnd);
    const std::string::size_type boundary = rowEnd == std::string::npos ? rowEnd : rowEnd + pieces.rowEnd.size();
    const std::string::size_type opening = tail.find(pieces.blockOpening);
    if (opening < boundary) {
        const PageWalk walk = WalkPieces(tail, opening);
        if (boundary == std::string::npos || walk.end >= boundary)
            return LastRuns(tail, walk);
    }
    if (boundary == std::string::npos)
        return "";
    // A page cut while a row was written ends after its last whole piece,
    // as a whole page does.
    return LastRuns(tail, WalkPieces(tail, boundary));
}
