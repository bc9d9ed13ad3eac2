#include "Norvane/Core/Log/LogHistory.h"

#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"
#include "host/UserFile.h"

#include <cstdlib>
#include <utility>

namespace {

// Page bytes as the text-mode lines they were written as, each followed by
// "\n".
std::string PageText(const std::string& bytes)
{
    std::string text = host::FromCrLf(bytes);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

// The page beside an old one that must stay as it is: the newest one an
// earlier run wrote there, when it is ours and can be read, else a new one
// carrying the runs kept of the old page.
LogHistoryStart StartPageBeside(const std::string& path, const std::string& keptRuns, const std::string& problem)
{
    LogHistoryStart start{host::FreeAsideName(path, "new"), keptRuns, ""};
    const std::string::size_type dash = start.path.rfind('-');
    const int number = dash == std::string::npos ? 0 : std::atoi(start.path.c_str() + dash + 1);
    std::string bytes;
    if (number > 1) {
        const std::string newest = start.path.substr(0, dash + 1) + std::to_string(number - 1);
        std::string runs;
        if (host::ReadUserFile(newest, bytes) == host::UserFileState::Read &&
            !(runs = KeptLogRuns(PageText(bytes))).empty())
            start = {newest, runs, ""};
    }
    start.note = std::string(LOG_LEVEL_WARNING) + LogPath(path) + " " + problem +
                 "; it is kept as it is, and this run's log is written to " + LogPath(start.path);
    return start;
}

}  // namespace

LogHistoryStart StartLogHistory(const std::string& path)
{
    std::string bytes;
    host::ReadProblem problem = host::ReadProblem::None;
    switch (host::ReadUserFileTail(path, bytes, host::kUserFileBound, &problem)) {
    case host::UserFileState::Missing:
        break;
    case host::UserFileState::Read:
        return {path, KeptLogRuns(PageText(bytes)), ""};
    case host::UserFileState::TooLarge: {
        const std::string kept = KeptLogRunsOfTail(host::FromCrLf(std::move(bytes)));
        if (MoveLogHistoryAside(path))
            return {path, kept, LOG_LEVEL_INFO + LogHistoryMovedText(path)};
        return StartPageBeside(path, kept,
                               "is " + host::LargerThan(host::kUserFileBound) + " and cannot be moved to " +
                                   LogPath(OldLogHistoryPath(path)));
    }
    case host::UserFileState::Unreadable:
        return StartPageBeside(path, "", host::DescribeReadProblem(problem, host::kUserFileBound));
    }
    return {path, "", ""};
}

std::string OldLogHistoryPath(const std::string& path)
{
    const std::string mapped = host::MapWindowsPath(path);
    const std::string::size_type name = mapped.rfind('/') + 1;  // 0 without a folder
    const std::string::size_type dot = mapped.rfind('.');
    if (dot == std::string::npos || dot <= name)
        return mapped + ".old";
    return mapped.substr(0, dot) + ".old" + mapped.substr(dot);
}

bool MoveLogHistoryAside(const std::string& path)
{
    return host::MoveUserFileTo(path, OldLogHistoryPath(path));
}

std::string LogHistoryMovedText(const std::string& path)
{
    return "The log's history grew " + host::LargerThan(host::kUserFileBound) + "; it is kept in " +
           LogPath(OldLogHistoryPath(path)) + " and a new history starts here";
}
