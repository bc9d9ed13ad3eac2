#include "host/DamageReport.h"

#include <atomic>
#include <mutex>
#include <set>

#include "host/AsciiCase.h"
#include "host/FileSystem.h"

namespace host {

namespace {

std::atomic<DamageReceiver> receiver{nullptr};

// The files reported since the receiver was installed. A file is loaded
// again and again (a preset for every hint), but its damage is news once.
struct ReportedFiles {
    std::mutex mutex;
    std::set<std::string> keys;
};

ReportedFiles& Reported()
{
    // Never destroyed: readers may still report while the process exits.
    static ReportedFiles* const reported = new ReportedFiles;
    return *reported;
}

// One key for the ways a file may be named: either slash, any letter case.
std::string FileKey(const std::string& file)
{
    return LowerAsciiCase(MapWindowsPath(file));
}

// A bound in the largest unit that shows it whole: "16 MB", "64 KB".
std::string BoundText(std::uint64_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string LargerThan(std::uint64_t bound)
{
    return "larger than " + BoundText(bound);
}

std::string DescribeReadProblem(ReadProblem problem, std::uint64_t bound)
{
    switch (problem) {
    case ReadProblem::None:
        return std::string();
    case ReadProblem::Missing:
        return "cannot be read: there is no such file";
    case ReadProblem::NoPermission:
        return "cannot be read: permission denied";
    case ReadProblem::Folder:
        return "cannot be read: a folder stands in its place";
    case ReadProblem::NotAFile:
        return "cannot be read: it is a named pipe, a device or a socket, not a file";
    case ReadProblem::LinkToNowhere:
        return "cannot be read: it is a link that leads nowhere or loops";
    case ReadProblem::TooLarge:
        return "cannot be read: " + LargerThan(bound) + ", more than a file of its kind holds";
    case ReadProblem::ReadError:
        break;
    }
    return "cannot be read: the system failed to read it";
}

void SetDamageReceiver(DamageReceiver r)
{
    ReportedFiles& reported = Reported();
    std::lock_guard<std::mutex> lock(reported.mutex);
    reported.keys.clear();
    receiver.store(r);
}

bool FirstReportOf(const std::string& file)
{
    ReportedFiles& reported = Reported();
    std::lock_guard<std::mutex> lock(reported.mutex);
    return !receiver.load() || reported.keys.insert(FileKey(file)).second;
}

void ReportDamage(const std::string& file, const std::string& problem, DamageLevel level)
{
    DamageReceiver r = nullptr;
    {
        ReportedFiles& reported = Reported();
        std::lock_guard<std::mutex> lock(reported.mutex);
        r = receiver.load();
        if (!r || !reported.keys.insert(FileKey(file)).second)
            return;
    }
    r(file, problem, level);
}

void ReportUnreadable(const std::string& file, ReadProblem problem, std::uint64_t bound)
{
    if (problem != ReadProblem::None)
        ReportDamage(file, DescribeReadProblem(problem, bound));
}

std::string ListDamage(const std::vector<std::string>& items, const std::string& separator)
{
    const std::size_t shown = items.size() < 10 ? items.size() : 10;
    std::string text;
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? separator : std::string()) + items[i];
    if (shown < items.size())
        text += " and " + std::to_string(items.size() - shown) + " more";
    return text;
}

}  // namespace host
