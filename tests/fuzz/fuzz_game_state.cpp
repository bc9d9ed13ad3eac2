// Arbitrary bytes as a game-state file. A store loads what it can read; what
// it then saves must load into the same states, and a failed load must leave
// the store as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LongInputs.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Saving/GameState.h"
#include "support/TempDir.h"

namespace {

struct ScratchFolder : TempDir {
    ScratchFolder() { CLog::Instance().Open(Path() + "/Log.html"); }
};

// The states as the store would write them.
std::string Contents(const Norvane::CGameState& store)
{
    Norvane::XMLDocument::XMLElement root("GameState");
    store.SaveToElement(root);
    return root.GetString("");
}

// Files cannot carry NUL, and turn CR into line feeds.
bool Portable(const std::string& text)
{
    return text.find('\0') == std::string::npos && text.find('\r') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFolder scratch;
    const std::string input = scratch.Put("state.xml", std::string(reinterpret_cast<const char*>(data), size));
    const std::string output = scratch.Path() + "/saved.xml";

    Norvane::CGameState store("");
    store.AddState("kept", "before");
    const std::string before = Contents(store);
    if (!store.Load(input)) {
        if (Contents(store) != before)
            std::abort();
        return 0;
    }
    const std::string loaded = Contents(store);
    store.AddState("added", "value", "Fuzz");
    store.Save(output);

    Norvane::CGameState again(output);
    again.SetPath("");
    if (!again.HasState("added", "Fuzz") || !again.GetState("added", "Fuzz").HasValue("value"))
        std::abort();
    again.RemoveState("added", "Fuzz");
    again.Clear("Fuzz");
    store.RemoveState("added", "Fuzz");
    store.Clear("Fuzz");
    if (Portable(loaded) && Contents(again) != Contents(store))
        std::abort();
    store.SetPath("");
    return 0;
}
