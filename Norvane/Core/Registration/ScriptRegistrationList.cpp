#include "Norvane/Core/Registration/ScriptRegistrationList.h"

#include "Norvane/Core/Registration/ScriptRegistrations.h"

#include <iterator>
#include <string>

namespace Norvane {

namespace {

// The order in which the classes are declared to the scripts. A later class
// may derive from an earlier one, and a later registration of the same script
// name wins, so the order matters. nullptr marks a slot the game's library
// fills through the hook (the engine does not link the game).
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
    {"RegisterMovieScreenBindings", nullptr},
    {"RegisterLogoScreenBindings", nullptr},
    {"RegisterScreenControllerBindings", &RegisterScreenControllerBindings},
    {"RegisterMenuScreenBindings", nullptr},
    {"RegisterCreditsScreenBindings", nullptr},
    {"RegisterLoadScreenBindings", nullptr},
    {"RegisterPlayersScreenBindings", nullptr},
    {"RegisterPlayerBindings", &RegisterPlayerBindings},
    {"RegisterGameScreenBindings", &RegisterGameScreenBindings},
    {"RegisterScriptedScreenBindings", nullptr},
    {"RegisterLevelScreenBindings", nullptr},
    {"RegisterLevelLoaderBindings", nullptr},
    {"RegisterPanelBindings", nullptr},
    {"RegisterTaskBindings", nullptr},
    {"RegisterInventoryBindings", nullptr},
    {"RegisterGameStateBindings", &RegisterGameStateBindings},
    {"RegisterPlayFieldBindings", nullptr},
    {"RegisterGameObjectBaseBindings", &RegisterGameObjectBaseBindings},
    {"RegisterGameObjectBindings", nullptr},
    {"RegisterSoundEntityBindings", &RegisterSoundEntityBindings},
    {"RegisterMusicEntityBindings", &RegisterMusicEntityBindings},
    {"RegisterParticleSystemEntityBindings", &RegisterParticleSystemEntityBindings},
    {"RegisterGameManagerBindings", nullptr},
    {"RegisterPreloadBindings", &RegisterPreloadBindings},
    {"RegisterMovieEntityBindings", &RegisterMovieEntityBindings},
    {"RegisterFlashEntityBindings", &RegisterFlashEntityBindings},
    {"RegisterDesktopBindings", &RegisterDesktopBindings},
};

ScriptRegistrationHook& Hook()
{
    static ScriptRegistrationHook hook = nullptr;
    return hook;
}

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

void SetScriptRegistrationHook(ScriptRegistrationHook hook)
{
    Hook() = hook;
}

ScriptRegistrationFunction ScriptRegistrationFor(const ScriptRegistrationSlot& slot)
{
    if (slot.function)
        return slot.function;
    return Hook() ? Hook()(slot.name) : nullptr;
}

void QueueScriptRegistrations(DeferredCallQueue& queue)
{
    // The hook is asked when the queue runs (the first script entry), so a
    // library may install it any time before that.
    for (const ScriptRegistrationSlot& slot : kSlots) {
        queue.Push([&slot] {
            if (ScriptRegistrationFunction function = ScriptRegistrationFor(slot)) {
                function();
                CompletedList().push_back(slot.name);
            }
        });
    }
}

const std::vector<std::string>& CompletedScriptRegistrations()
{
    return CompletedList();
}

}  // namespace Norvane
