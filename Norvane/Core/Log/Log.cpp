#include "Norvane/Core/Log/Log.h"

#include "Norvane/Core/Log/LogHistory.h"
#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogRunBlock.h"
#include "Norvane/Core/Log/SystemInfo.h"
#include "host/FileEnding.h"
#include "host/FileSystem.h"
#include "host/UserFile.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

CLog::DataFolderQuery dataFolderQuery = nullptr;

// The page on disk and this run's block as last written there. Its lock is
// the log's one lock: every row, every rewrite of the page and
// UpdateLogRunBlock take it, so each change of the file lands whole.
struct RunPage {
    std::mutex lock;
    std::string path;  // empty until the log is opened
    std::string startStamp;
    std::string block;
    // Rows written before the log had a place (the start-up scripts run
    // before the data folder is known), kept for the page once it opens.
    std::string earlyRows;
    std::size_t earlyRowCount = 0;
    // The message of this run's first Error row, for programs that judge
    // a run by its log.
    bool hasError = false;
    std::string firstError;
};

// Enough for every row of a start-up; a program that never opens its log
// keeps no more.
const std::size_t EARLY_ROWS = 1000;

RunPage& ThisRunPage()
{
    static RunPage* const page = new RunPage;  // as long-lived as the log
    return *page;
}

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    return *std::localtime(&now);  // callers hold the page's lock
}

// "DD.MM.YYYY, HH:MM"
std::string StartStamp()
{
    std::tm now = LocalNow();
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%d, %02d:%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900,
                  now.tm_hour, now.tm_min);
    return text;
}

// "HH:MM:SS"
std::string TimeOfDay()
{
    std::tm now = LocalNow();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

// Collected in the order memory, video, processor, language, system,
// computer name; everything but the figures comes from outside.
SLogSystemInfo CollectSystemInfo()
{
    SLogSystemInfo info;
    info.memory = GetMemoryText();
    info.video = HtmlEscape(GetVideoText());
    info.processor = HtmlEscape(GetProcessorText());
    info.language = HtmlEscape(GetLanguageText());
    info.osName = HtmlEscape(GetOSName());
    info.computerName = HtmlEscape(GetComputerNameText());
    return info;
}

// A page grown past the history's bound during the run moves aside; the new
// page holds this run's block again, then the rows from here on. Should
// the page stay, it keeps growing: no row is lost.
void StartNewHistory(RunPage& run)
{
    if (!MoveLogHistoryAside(run.path))
        return;
    const std::string note = LogRow(TimeOfDay(), LOG_LEVEL_INFO + LogHistoryMovedText(run.path));
    host::WriteUserFile(run.path, host::ToCrLf(LogPageHead() + run.block + note + LOG_PAGE_FOOTER));
}

}  // namespace

CLog& CLog::Instance()
{
    // Never destroyed: whatever goes at exit (the script state with the
    // stores it saves, caches, the audio) may still write a row, however
    // late in the teardown. Nothing of the log needs freeing: the file is
    // closed after every row.
    static CLog* const log = new CLog;
    return *log;
}

CLog::CLog() : m_startStamp(StartStamp())
{
}

void CLog::SetDataFolderQuery(DataFolderQuery query)
{
    dataFolderQuery = query;
}

void CLog::Open(const std::string& path)
{
    RunPage& run = ThisRunPage();
    std::lock_guard<std::mutex> guard(run.lock);
    run.path = path;
    RewritePage();
}

void CLog::WriteHeader()
{
    std::lock_guard<std::mutex> guard(ThisRunPage().lock);
    RewritePage();
}

void CLog::RewritePage()
{
    RunPage& run = ThisRunPage();
    const LogHistoryStart start = StartLogHistory(run.path);
    run.path = start.path;
    run.startStamp = m_startStamp;
    run.block = LogRunBlock(m_startStamp, CollectSystemInfo());
    std::string rows = run.earlyRows;
    if (!start.note.empty())
        rows += LogRow(TimeOfDay(), start.note);
    std::string page = LogPageHead() + start.keptRuns + run.block + rows + LOG_PAGE_FOOTER;
    if (host::WriteUserFile(run.path, host::ToCrLf(page))) {
        run.earlyRows.clear();
        run.earlyRowCount = 0;
    }
}

std::string CLog::PagePath() const
{
    RunPage& run = ThisRunPage();
    std::lock_guard<std::mutex> guard(run.lock);
    return run.path;
}

void UpdateLogRunBlock()
{
    RunPage& run = ThisRunPage();
    std::lock_guard<std::mutex> guard(run.lock);
    std::string bytes;
    if (run.block.empty() || host::ReadUserFile(run.path, bytes) != host::UserFileState::Read)
        return;
    std::string page = host::FromCrLf(bytes);
    const std::string::size_type at = page.rfind(run.block);
    const std::string block = LogRunBlock(run.startStamp, CollectSystemInfo());
    if (at == std::string::npos || block == run.block)
        return;
    page.replace(at, run.block.size(), block);
    if (host::WriteUserFile(run.path, host::ToCrLf(page)))
        run.block = block;
}

void CLog::Info(const std::string& message)
{
    Write(LOG_LEVEL_INFO + message);
}

void CLog::Debug(const std::string& message)
{
    Write(LOG_LEVEL_DEBUG + message);
}

void CLog::Error(const std::string& message)
{
    {
        RunPage& run = ThisRunPage();
        std::lock_guard<std::mutex> guard(run.lock);
        if (!run.hasError) {
            run.hasError = true;
            run.firstError = message;
        }
    }
    Write(LOG_LEVEL_ERROR + message);
}

bool CLog::FirstError(std::string& message) const
{
    RunPage& run = ThisRunPage();
    std::lock_guard<std::mutex> guard(run.lock);
    message = run.firstError;
    return run.hasError;
}

void CLog::Warning(const std::string& message)
{
    Write(LOG_LEVEL_WARNING + message);
}

void LogCheckWarning(const char* file, int line, const char* signature, const std::string& message)
{
    CLog::Instance().Warning(HtmlEscape(std::string(file) + "(" + std::to_string(line) + ") " + signature + ": ") +
                             message);
}

void CLog::Write(const std::string& text)
{
    RunPage& run = ThisRunPage();
    std::lock_guard<std::mutex> guard(run.lock);
    if (run.path.empty() && !dataFolderQuery) {
        // Not the current folder: an installed game's folder may not be
        // writable, and nobody looks for the log there.
        if (run.earlyRowCount < EARLY_ROWS) {
            run.earlyRows += LogRow(TimeOfDay(), text);
            ++run.earlyRowCount;
        }
        return;
    }
    if (run.path.empty()) {
        run.path = dataFolderQuery() + "Log.html";
        RewritePage();
    }
    std::uint64_t size = 0;
    if (host::GetFileSize(run.path, size) && size > host::kUserFileBound)
        StartNewHistory(run);
    const std::string footer = LOG_PAGE_FOOTER;
    host::ReplaceFileEnding(run.path, footer, host::ToCrLf(LogRow(TimeOfDay(), text)) + footer);
}

std::string HtmlEscape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
