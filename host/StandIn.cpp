#include "host/StandIn.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>

#include "host/AsciiCase.h"
#include "host/PathAt.h"

namespace host {
namespace {

struct StandIns {
    std::mutex lock;
    std::unordered_map<std::string, std::string> byMade;  // by StandInKey
};

StandIns& TheStandIns()
{
    static StandIns* const standIns = new StandIns;  // files are still written while the process exits
    return *standIns;
}

std::string StandInKey(const std::string& path)
{
    return LowerAsciiCase(std::filesystem::path(path).lexically_normal().string());
}

// More than any chain of files set aside in one another's place.
const int kMostStandIns = 16;

}  // namespace

void RememberStandIn(const std::string& made, const std::string& standsFor)
{
    StandIns& standIns = TheStandIns();
    std::lock_guard<std::mutex> guard(standIns.lock);
    standIns.byMade[StandInKey(made)] = standsFor;
}

std::string StandsFor(const std::string& made)
{
    std::string file = made;
    for (int hop = 0; hop < kMostStandIns; ++hop) {
        {
            StandIns& standIns = TheStandIns();
            std::lock_guard<std::mutex> guard(standIns.lock);
            const auto found = standIns.byMade.find(StandInKey(file));
            if (found == standIns.byMade.end())
                return std::string();
            file = found->second;
        }
        struct stat info;
        if (StatAt(file, info) == 0 && S_ISREG(info.st_mode))
            return file;
    }
    return std::string();
}

}  // namespace host
