#include "Norvane/Core/Registration/ScriptRegistrationList.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameScriptRegistrations.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Norvane;

// As the game does at its start, before any test enters the scripts: every
// case of this program sees the game's bindings.
const bool gameRegistrationsInstalled = (InstallGameScriptRegistrations(), true);

std::vector<std::string> FilledSlots()
{
    std::vector<std::string> names;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot)
        if (ScriptRegistrationFor(*slot))
            names.push_back(slot->name);
    return names;
}

// Every registration in its place, with the script names it declares.
struct Registration {
    const char* name;
    std::vector<const char*> declares;
};

const Registration kRegistrations[] = {
    {"RegisterTimerBindings", {"Timer"}},
    {"RegisterAnimationBindings", {"Animation"}},
    {"RegisterClipperBindings", {"CRenderClipper"}},
    {"RegisterEntityBindings", {"CEntity"}},
    {"RegisterSpriteBindings", {"Sprite"}},
    {"RegisterCompositionElementBindings", {"CompositionElement"}},
    {"RegisterCompositionSequenceBindings", {"CompositionSequence"}},
    {"RegisterMouseHolderBindings", {"CMouseHolder"}},
    {"RegisterAnimationEffectorBindings", {"TIRQAnimationEffector", "AnimationEffector"}},
    {"RegisterAutoRegAnimationEffectorBindings", {"AutoRegAnimationEffector"}},
    {"RegisterFramesEffectorBindings", {"FramesEffector"}},
    {"RegisterAnimEntityBindings", {"AnimEntity"}},
    {"RegisterGUIControlBindings", {"RefCounter", "GUIControl"}},
    {"RegisterSliderBindings", {"Slider"}},
    {"RegisterCheckBoxBindings", {"CheckBox"}},
    {"RegisterProgressBarBindings", {"ProgressBar"}},
    {"RegisterTextFieldBindings", {"Text"}},
    {"RegisterTextEntityBindings", {"CTextEntity", "CreateTextEntity", "CreateTextEntityWOLocalization"}},
    {"RegisterButtonBindings", {"CButtonEntity"}},
    {"RegisterScreenEntityBindings", {"ScreenEntity"}},
    {"RegisterScreenBindings", {"ButtonListener", "ListboxListener", "CScreenEx", "CreateScreen"}},
    {"RegisterConsoleBindings", {"Console"}},
    {"RegisterMovieScreenBindings", {"MovieScreen", "CreateMovieScreen"}},
    {"RegisterLogoScreenBindings", {"LogoScreen", "CreateLogoScreen"}},
    {"RegisterScreenControllerBindings", {"ScreentController"}},
    {"RegisterMenuScreenBindings", {"CMenuScreen", "CreateMenuScreen"}},
    {"RegisterCreditsScreenBindings", {"CreditsScreen", "CreateCreditsScreen"}},
    {"RegisterLoadScreenBindings", {"LoadScreen", "CreateLoadScreen"}},
    {"RegisterPlayersScreenBindings", {"PlayersScreen", "CreatePlayersScreen"}},
    {"RegisterPlayerBindings", {"SPlayer"}},
    {"RegisterGameScreenBindings", {"CGameScreen"}},
    {"RegisterScriptedScreenBindings", {"CScriptedGameScreen", "CreateScriptedScreen"}},
    {"RegisterLevelScreenBindings", {"CLevelScreen"}},
    {"RegisterLevelLoaderBindings", {"StartLevelLoading"}},
    {"RegisterPanelBindings", {"CPanel", "PANEL_BACK_HIDDEN_Y"}},
    {"RegisterTaskBindings", {"CTask"}},
    {"RegisterInventoryBindings", {"ToolInfo", "CInventory"}},
    {"RegisterGameStateBindings", {"CGameStateRecord", "CGameState"}},
    {"RegisterPlayFieldBindings", {"CPlayField"}},
    {"RegisterGameObjectBaseBindings", {"CGameObjectBase"}},
    {"RegisterGameObjectBindings", {"CGameObject"}},
    {"RegisterSoundEntityBindings", {"SoundEntity"}},
    {"RegisterMusicEntityBindings", {"MusicEntity"}},
    {"RegisterParticleSystemEntityBindings", {"CParticleSystemEntity"}},
    {"RegisterGameManagerBindings", {"CGameManager", "Vector", "Rect", "Engine", "Timer", "GTimerDoString",
                                     "GetGameManager", "GetEngine", "vector_string", "vector_tool_info", "ExplodeString", "ExtractFilePath",
                                     "ExtractFileName", "ExtractFileExtention", "IsFileExists", "ParseDirectory",
                                     "ParseToolsDirectory"}},
    {"RegisterPreloadBindings", {"CResourcePreloadManager", "IsPreloadManagerEnabled"}},
    {"RegisterMovieEntityBindings", {"MovieEntity"}},
    {"RegisterFlashEntityBindings", {"CFlashEntity"}},
    {"RegisterDesktopBindings", {"SetSystemWallpaper", "SetSystemScreenSaver", "SaveResourceIntoMyDocumetsFolder"}},
};

TEST(ScriptRegistration, ListHoldsEverySlotInItsFixedOrder)
{
    std::vector<std::string> names, expected;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot)
        names.push_back(slot->name);
    for (const Registration& registration : kRegistrations)
        expected.push_back(registration.name);
    ASSERT_EQ(49u, expected.size());
    EXPECT_EQ(expected, names);
}

TEST(ScriptRegistration, EachFilledSlotDeclaresWhatItNames)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoString("local first_entry = true");  // runs the registrations
    lua_State* L = scripts->GetState();
    int filled = 0;
    for (auto slot = ScriptRegistrationSlotsBegin(); slot != ScriptRegistrationSlotsEnd(); ++slot) {
        if (!ScriptRegistrationFor(*slot))
            continue;
        ++filled;
        const std::size_t index = static_cast<std::size_t>(slot - ScriptRegistrationSlotsBegin());
        ASSERT_LT(index, std::size(kRegistrations));
        for (const char* name : kRegistrations[index].declares) {
            lua_getglobal(L, name);
            EXPECT_FALSE(lua_isnil(L, -1)) << slot->name << " does not declare " << name;
            lua_pop(L, 1);
        }
    }
    EXPECT_EQ(49, filled) << "every slot, the game's through the hook";
}

TEST(ScriptRegistration, AllRunOnceInListOrderBeforeTheFirstChunk)
{
    CScriptManager* scripts = CScriptManager::Instance();
    // The chunk itself records what it sees of the bindings.
    scripts->DoString("registration_seen_entity = type(CEntity) registration_seen_timer = type(Timer)");
    lua_State* L = scripts->GetState();
    lua_getglobal(L, "registration_seen_entity");
    EXPECT_STREQ("userdata", lua_tostring(L, -1));
    lua_getglobal(L, "registration_seen_timer");
    EXPECT_STREQ("function", lua_tostring(L, -1)) << "the game's delayed call, registered later, wins the name";
    lua_pop(L, 2);

    EXPECT_EQ(FilledSlots(), CompletedScriptRegistrations());
    scripts->DoString("local x = 1");
    scripts->CallFunction("print");
    EXPECT_EQ(FilledSlots(), CompletedScriptRegistrations());
}

}  // namespace
