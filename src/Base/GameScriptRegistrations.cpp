#include "src/Base/GameScriptRegistrations.h"

#include <cstring>

#include "Norvane/Core/Registration/ScriptRegistrationList.h"

namespace {

struct GameSlot {
    const char* name;
    Norvane::ScriptRegistrationFunction function;
};

const GameSlot kGameSlots[] = {
    {"RegisterMovieScreenBindings", &Norvane::RegisterMovieScreenBindings},
    {"RegisterLogoScreenBindings", &Norvane::RegisterLogoScreenBindings},
    {"RegisterMenuScreenBindings", &Norvane::RegisterMenuScreenBindings},
    {"RegisterCreditsScreenBindings", &Norvane::RegisterCreditsScreenBindings},
    {"RegisterLoadScreenBindings", &Norvane::RegisterLoadScreenBindings},
    {"RegisterPlayersScreenBindings", &Norvane::RegisterPlayersScreenBindings},
    {"RegisterScriptedScreenBindings", &Norvane::RegisterScriptedScreenBindings},
    {"RegisterLevelScreenBindings", &Norvane::RegisterLevelScreenBindings},
    {"RegisterLevelLoaderBindings", &Norvane::RegisterLevelLoaderBindings},
    {"RegisterPanelBindings", &Norvane::RegisterPanelBindings},
    {"RegisterTaskBindings", &Norvane::RegisterTaskBindings},
    {"RegisterInventoryBindings", &Norvane::RegisterInventoryBindings},
    {"RegisterPlayFieldBindings", &Norvane::RegisterPlayFieldBindings},
    {"RegisterGameObjectBindings", &Norvane::RegisterGameObjectBindings},
    {"RegisterGameManagerBindings", &Norvane::RegisterGameManagerBindings},
};

Norvane::ScriptRegistrationFunction GameRegistration(const char* name)
{
    for (const GameSlot& slot : kGameSlots)
        if (std::strcmp(slot.name, name) == 0)
            return slot.function;
    return nullptr;
}

}  // namespace

void InstallGameScriptRegistrations()
{
    Norvane::SetScriptRegistrationHook(&GameRegistration);
}
