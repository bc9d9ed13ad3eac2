#pragma once
// The text of the HTML game log page: its head, run blocks, rows and the
// closing tags, all with "\n" line ends (the file stores them as CR LF).

#include <string>

// The machine description shown in a run block, already as page text.
struct SLogSystemInfo {
    std::string computerName;
    std::string osName;
    std::string language;
    std::string processor;
    std::string video;
    std::string memory;
};

// The closing tags that end the page after every row (70 characters).
extern const char* const LOG_PAGE_FOOTER;

std::string LogPageHead();

// A run block starts with its opening (up to the word "Computername:"),
// which holds the run's start stamp "DD.MM.YYYY, HH:MM".
std::string LogRunBlockOpening(const std::string& startStamp);
std::string LogRunBlock(const std::string& startStamp, const SLogSystemInfo& info);

// One row: the time "HH:MM:SS" and the cell text (a level cell followed by
// the message) as given.
std::string LogRow(const std::string& time, const std::string& text);

extern const char* const LOG_LEVEL_INFO;
extern const char* const LOG_LEVEL_DEBUG;
extern const char* const LOG_LEVEL_ERROR;
extern const char* const LOG_LEVEL_WARNING;

// How many run blocks of the old page a new run keeps.
const int LOG_RUNS_KEPT = 4;

// The run blocks (with their rows) that a new run keeps of an old page:
// the last LOG_RUNS_KEPT blocks the logger wrote, up to the closing tags.
// A page of ours that lacks its end (cut while a row was written) is kept
// up to its last whole row. Empty when the old text is not one of our
// pages, so that the new page starts fresh.
std::string KeptLogRuns(const std::string& oldText);

// The same for the last part of a page too large to read whole, which may
// start anywhere in the page: the last LOG_RUNS_KEPT runs that start in
// it, a cut page's up to its last whole row. Empty when no run of ours
// starts there.
std::string KeptLogRunsOfTail(const std::string& tail);
