// Arbitrary bytes as a player's state file. The player reads its states and
// preferences from it; preferences saved into the file read back as saved,
// and saving them leaves the player's states in the file untouched.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LongInputs.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/NumberText.h"
#include "Norvane/Saving/Player.h"
#include "support/TempDir.h"

namespace {

struct ScratchFolder : TempDir {
    ScratchFolder() { CLog::Instance().Open(Path() + "/Log.html"); }
};

std::string Text(const Norvane::SPreferences& p)
{
    return Norvane::FormatFloatText(p.musicVolume) + " " + Norvane::FormatFloatText(p.soundVolume) + " " +
           (p.fullscreen ? "1" : "0") + (p.customCursor ? "1" : "0");
}

std::string States(const Norvane::CGameState& store)
{
    Norvane::XMLDocument::XMLElement root("GameState");
    store.SaveToElement(root);
    return root.GetString("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFolder scratch;
    const std::string file = scratch.Put("player.xml", std::string(reinterpret_cast<const char*>(data), size));

    Norvane::SPlayer first("Fuzz", file);
    first.LoadPreferences(file);
    first.SavePreferencesToFile(file);

    // What was saved reads back; a second save of what was read changes
    // nothing more.
    Norvane::SPlayer second("Fuzz", file);
    second.LoadPreferences(file);
    second.SavePreferencesToFile(file);
    Norvane::SPlayer third("Fuzz", file);
    third.LoadPreferences(file);
    if (Text(third.preferences) != Text(second.preferences) || States(third.gameState) != States(second.gameState))
        std::abort();

    // Saving changed preferences leaves the states in the file alone.
    third.preferences.musicVolume = 0.25f;
    third.preferences.fullscreen = !third.preferences.fullscreen;
    third.SavePreferencesToFile(file);
    Norvane::SPlayer fourth("Fuzz", file);
    fourth.LoadPreferences(file);
    if (States(fourth.gameState) != States(third.gameState))
        std::abort();
    return 0;
}
