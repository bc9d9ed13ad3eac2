#include "Norvane/Core/Registration/ScriptRegistrationList.h"

#include "Norvane/Core/Registration/ScriptRegistrations.h"

#include <iterator>
#include <string>

namespace Norvane {

namespace {

// The order in which the classes are declared to the scripts. A later class
// may derive from an earlier one, and a later registration of the same script
// name wins, so the order matters. nullptr marks a class that is not built yet.
//
// A function defined in the game library (src/) needs norvane to link
// game_lib: add it to norvane's target_link_libraries with the first such slot.
const ScriptRegistrationSlot kSlots[] = {
    {"RegisterTimerBindings", &RegisterTimerBindings},
    {"RegisterAnimationBindings", &RegisterAnimationBindings},
    {"RegisterClipperBindings", &RegisterClipperBindings},
    {"RegisterEntityBindings", &RegisterEntityBindings},
    {"RegisterSpriteBindings", &RegisterSpriteBindings},
    {"RegisterCompositionElementBindings", &RegisterCompositionElementBindings},
    {"RegisterCompositionSequenceBindings", &RegisterCompositionSequenceBindings},
    {"RegisterMouseHolderBindings", &RegisterMouseHolderBindings},
    {"RegisterAnimationEffectorBindings", &RegisterAnimationEffectorBindings},
    {"RegisterAutoRegAnimationEffectorBindings", &RegisterAutoRegAnimationEffectorBindings},
    {"RegisterFramesEffectorBindings", &RegisterFramesEffectorBindings},
    {"RegisterAnimEntityBindings", &RegisterAnimEntityBindings},
    {"RegisterGUIControlBindings", &RegisterGUIControlBindings},
    {"RegisterSliderBindings", &RegisterSliderBindings},
    {"RegisterCheckBoxBindings", &RegisterCheckBoxBindings},
    {"RegisterProgressBarBindings", &RegisterProgressBarBindings},
    {"RegisterTextFieldBindings", &RegisterTextFieldBindings},
    {"RegisterTextEntityBindings", &RegisterTextEntityBindings},
    {"RegisterButtonBindings", &RegisterButtonBindings},
    {"RegisterScreenEntityBindings", &RegisterScreenEntityBindings},
    {"RegisterScreenBindings", &RegisterScreenBindings},
    {"RegisterConsoleBindings", &RegisterConsoleBindings},
    {"RegisterMovieScreenBindings", &RegisterMovieScreenBindings},
    {"RegisterLogoScreenBindings", &RegisterLogoScreenBindings},
    {"RegisterScreenControllerBindings", &RegisterScreenControllerBindings},
    {"RegisterMenuScreenBindings", &RegisterMenuScreenBindings},
    {"RegisterCreditsScreenBindings", &RegisterCreditsScreenBindings},
    {"RegisterLoadScreenBindings", &RegisterLoadScreenBindings},
    {"RegisterPlayersScreenBindings", &RegisterPlayersScreenBindings},
    {"RegisterPlayerBindings", &RegisterPlayerBindings},
    {"RegisterGameScreenBindings", &RegisterGameScreenBindings},
    {"RegisterScriptedScreenBindings", &RegisterScriptedScreenBindings},
    {"RegisterLevelScreenBindings", &RegisterLevelScreenBindings},
    {"RegisterLevelLoaderBindings", &RegisterLevelLoaderBindings},
    {"RegisterPanelBindings", &RegisterPanelBindings},
    {"RegisterTaskBindings", &RegisterTaskBindings},
    {"RegisterInventoryBindings", &RegisterInventoryBindings},
    {"RegisterGameStateBindings", &RegisterGameStateBindings},
    {"RegisterPlayFieldBindings", &RegisterPlayFieldBindings},
    {"RegisterGameObjectBaseBindings", &RegisterGameObjectBaseBindings},
    {"RegisterGameObjectBindings", &RegisterGameObjectBindings},
    {"RegisterSoundEntityBindings", &RegisterSoundEntityBindings},
    {"RegisterMusicEntityBindings", &RegisterMusicEntityBindings},
    {"RegisterParticleSystemEntityBindings", &RegisterParticleSystemEntityBindings},
    {"RegisterGameManagerBindings", &RegisterGameManagerBindings},
    {"RegisterPreloadBindings", &RegisterPreloadBindings},
    {"RegisterMovieEntityBindings", &RegisterMovieEntityBindings},
    {"RegisterFlashEntityBindings", &RegisterFlashEntityBindings},
    {"RegisterDesktopBindings", &RegisterDesktopBindings},
};

std::vector<std::string>& CompletedList()
{
    static std::vector<std::string> completed;
    return completed;
}

}  // namespace

const ScriptRegistrationSlot* ScriptRegistrationSlotsBegin()
{
    return std::begin(kSlots);
}

const ScriptRegistrationSlot* ScriptRegistrationSlotsEnd()
{
    return std::end(kSlots);
}

void QueueScriptRegistrations(DeferredCallQueue& queue)
{
    for (const ScriptRegistrationSlot& slot : kSlots) {
        if (slot.function == nullptr)
            continue;
        queue.Push([&slot] {
            slot.function();
            CompletedList().push_back(slot.name);
        });
    }
}

const std::vector<std::string>& CompletedScriptRegistrations()
{
    return CompletedList();
}

}  // namespace Norvane
