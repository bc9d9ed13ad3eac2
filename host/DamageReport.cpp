#include "host/DamageReport.h"

#include <atomic>
#include <mutex>
#include <set>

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
    std::string key = MapWindowsPath(file);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

void SetDamageReceiver(DamageReceiver r)
{
    ReportedFiles& reported = Reported();
    std::lock_guard<std::mutex> lock(reported.mutex);
    reported.keys.clear();
    receiver.store(r);
}

void ReportDamage(const std::string& file, const std::string& problem)
{
    DamageReceiver r = nullptr;
    {
        ReportedFiles& reported = Reported();
        std::lock_guard<std::mutex> lock(reported.mutex);
        r = receiver.load();
        if (!r || !reported.keys.insert(FileKey(file)).second)
            return;
    }
    r(file, problem);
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
