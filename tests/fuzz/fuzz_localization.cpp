// Feeds arbitrary bytes as a localization file: the first byte chooses a
// CSV or a string-table file. The built-in texts must always be there.
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Registration/GlobalConstants.h"
#include "support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static TempDir scratch;
    const std::string path = scratch.Put(data[0] & 1 ? "texts.csv" : "texts.txt",
                                         std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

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
