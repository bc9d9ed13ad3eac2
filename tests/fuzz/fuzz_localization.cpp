// Feeds arbitrary bytes as a localization file: the first byte chooses a
// CSV or a string-table file. The built-in texts must always be there.
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Registration/GlobalConstants.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// Scratch files for all inputs, removed at exit.
struct ScratchFolder {
    ScratchFolder()
    {
        char pattern[] = "/tmp/fuzz_localization_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = pattern;
    }
    ~ScratchFolder()
    {
        unlink((path + "/texts.csv").c_str());
        unlink((path + "/texts.txt").c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static ScratchFolder scratch;
    const std::string path = scratch.path + (data[0] & 1 ? "/texts.csv" : "/texts.txt");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    CLocalization& texts = CLocalization::Instance();
    texts.Load(path);
    for (const char* key : {Norvane::LOCALIZATION_KEY_NO_SOUND_CARD, Norvane::LOCALIZATION_KEY_WARNING,
                            Norvane::LOCALIZATION_KEY_FORCING_FULLSCREEN, Norvane::LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED})
        if (!texts.HasString(key))
            std::abort();
    if (texts.GetString("no such key") != std::string(Norvane::LOCALIZATION_MISSING_MARKER) + "no such key" && !texts.HasString("no such key"))
        std::abort();
    return 0;
}
