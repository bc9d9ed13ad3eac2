// Arbitrary bytes as the old log page that a new run re-reads at start. What
// a run keeps must be whole run blocks, and the page the run then writes must
// always be recognised as ours by the next run, which keeps this run's block
// as its newest.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Norvane/Core/Log/LogPage.h"
#include "host/FileSystem.h"

namespace {

const char* const kStamp = "24.12.2026, 18:30";

SLogSystemInfo Machine()
{
    SLogSystemInfo info;
    info.computerName = "fuzz-host";
    info.osName = "Linux";
    info.language = "en";
    info.processor = "4 processors";
    info.video = "software";
    info.memory = "1 MB";
    return info;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The log reads the file as text: CR LF pairs become line feeds and the
    // text ends with one.
    std::string old = host::FromCrLf(std::string(reinterpret_cast<const char*>(data), size));
    if (!old.empty() && old.back() != '\n')
        old += '\n';

    const std::string opening = LogRunBlockOpening(kStamp);
    const std::string blockStart = opening.substr(0, opening.find("---"));
    const std::string kept = KeptLogRuns(old);
    if (!kept.empty() && !StartsWith(kept, blockStart))
        std::abort();

    const std::string block = LogRunBlock(kStamp, Machine());
    const std::string page = LogPageHead() + kept + block + LOG_PAGE_FOOTER;
    const std::string next = KeptLogRuns(page + "\n");
    if (!StartsWith(next, blockStart) || !EndsWith(next, block))
        std::abort();
    return 0;
}
