// Feeds arbitrary bytes, as a script file, to the resource-script parser:
// every fault must be reported and skipped, never loop or overrun.
#include <cstdint>
#include <string>

#include "platform/PAL.h"
#include "platform/ResourceManager.h"
#include "support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PAL* pal = palCreate(PAL_VERSION);  // kept for the whole run
    (void)pal;
    static TempDir scratch;  // scripts are read from files
    const std::string path = scratch.Put("input.res", std::string(reinterpret_cast<const char*>(data), size));
    palResourceManager rm(path.c_str());
    return 0;
}
