// Feeds arbitrary bytes, as a script file, to the resource-script parser:
// every fault must be reported and skipped, never loop or overrun.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/PAL.h"
#include "platform/ResourceManager.h"

namespace {

// One scratch file for the whole run; scripts are read from files.
const std::string& ScratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_resource_script_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PAL* pal = palCreate(PAL_VERSION);  // kept for the whole run
    (void)pal;
    FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    palResourceManager rm(ScratchFile().c_str());
    return 0;
}
