#include "Norvane/Core/Log/LogPage.h"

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

std::string Rule()
{
    return std::string(224, '-');
}

}  // namespace

std::string LogPageHead()
{
    return PAGE_HEAD;
}

std::string LogRunBlockOpening(const std::string& startStamp)
{
    return BLOCK_START + Rule() +
           "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">" +
           startStamp +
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
           "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n"
           "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" +
           Rule() + "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
}

std::string LogRow(const std::string& time, const std::string& text)
{
    return "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n" + time +
           ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n\t<FONT color=\"black\" size=\"2\">\n" +
           text + "\t</FONT></TD>\n</TR>\n";
}

std::string KeptLogRuns(const std::string& oldText, const std::string& startStamp)
{
    std::string::size_type found = oldText.find(COMPUTER_NAME_WORD);
    if (found == std::string::npos)
        return "";
    // Positions of the word from the end: the LOG_RUNS_KEPT-th last one,
    // or the first when there are fewer.
    std::string::size_type keptWord = oldText.rfind(COMPUTER_NAME_WORD);
    for (int seen = 1; seen < LOG_RUNS_KEPT && keptWord > found; ++seen)
        keptWord = oldText.rfind(COMPUTER_NAME_WORD, keptWord - 1);

    // A page of another program, or one cut or edited by hand, would put
    // the block's start outside the text: such a page is not kept at all.
    const std::string::size_type openingLength = LogRunBlockOpening(startStamp).size();
    const std::string head = LogPageHead();
    if (oldText.compare(0, head.size(), head) != 0 || keptWord < head.size() + openingLength)
        return "";
    const std::string::size_type begin = keptWord - openingLength;
    const std::string::size_type end = oldText.find(LOG_PAGE_FOOTER);
    if (end == std::string::npos || end < keptWord || oldText.compare(begin, std::string(BLOCK_START).size(), BLOCK_START) != 0)
        return "";
    return oldText.substr(begin, end - begin);
}
