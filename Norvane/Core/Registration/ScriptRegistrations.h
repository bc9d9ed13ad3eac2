#pragma once
// Every script registration function of the program. Each one declares its
// classes and functions to the one Lua state and is defined in the source file
// of the classes it binds. They run once, in the order of the list in
// ScriptRegistrationList.cpp, at the first entry into the script host.
//
// To bind a class: define the function declared for it below (it begins by
// taking the state from CScriptManager::Instance()->GetState()) and put the
// function's address into its slot of the list, which holds nullptr until then.

namespace Norvane {

void RegisterTimerBindings();
void RegisterAnimationBindings();
void RegisterClipperBindings();
void RegisterEntityBindings();
void RegisterSpriteBindings();
void RegisterCompositionElementBindings();
void RegisterCompositionSequenceBindings();
void RegisterMouseHolderBindings();
void RegisterAnimationEffectorBindings();
void RegisterAutoRegAnimationEffectorBindings();
void RegisterFramesEffectorBindings();
void RegisterAnimEntityBindings();
void RegisterGUIControlBindings();
void RegisterSliderBindings();
void RegisterCheckBoxBindings();
void RegisterProgressBarBindings();
void RegisterTextFieldBindings();
void RegisterTextEntityBindings();
void RegisterButtonBindings();
void RegisterScreenEntityBindings();
void RegisterScreenBindings();
void RegisterConsoleBindings();
void RegisterMovieScreenBindings();
void RegisterLogoScreenBindings();
void RegisterScreenControllerBindings();
void RegisterMenuScreenBindings();
void RegisterCreditsScreenBindings();
void RegisterLoadScreenBindings();
void RegisterPlayersScreenBindings();
void RegisterPlayerBindings();
void RegisterGameScreenBindings();
void RegisterScriptedScreenBindings();
void RegisterLevelScreenBindings();
void RegisterLevelLoaderBindings();
void RegisterPanelBindings();
void RegisterTaskBindings();
void RegisterInventoryBindings();
void RegisterGameStateBindings();
void RegisterPlayFieldBindings();
void RegisterGameObjectBaseBindings();
void RegisterGameObjectBindings();
void RegisterSoundEntityBindings();
void RegisterMusicEntityBindings();
void RegisterParticleSystemEntityBindings();
// Also declares the file helpers and their list classes, which the game's
// global functions include: it calls RegisterFileUtilsBindings
// (Norvane/Core/FileUtilsBindings.h), after the inventory's "ToolInfo".
void RegisterGameManagerBindings();
void RegisterPreloadBindings();
void RegisterMovieEntityBindings();
void RegisterFlashEntityBindings();
void RegisterDesktopBindings();

}  // namespace Norvane
