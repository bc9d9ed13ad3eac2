#pragma once
// The game's script registration functions. Their slots in the engine's
// registration list (Norvane/Core/Registration/ScriptRegistrationList.cpp)
// are empty; InstallGameScriptRegistrations fills them through the list's
// hook, so the engine never links the game.

namespace Norvane {

void RegisterMovieScreenBindings();
void RegisterLogoScreenBindings();
void RegisterMenuScreenBindings();
void RegisterCreditsScreenBindings();
void RegisterLoadScreenBindings();
void RegisterPlayersScreenBindings();
void RegisterScriptedScreenBindings();
void RegisterLevelScreenBindings();
void RegisterLevelLoaderBindings();
void RegisterPanelBindings();
void RegisterTaskBindings();
void RegisterInventoryBindings();
void RegisterPlayFieldBindings();
void RegisterGameObjectBindings();
// Also declares the file helpers and their list classes, which the game's
// global functions include: it calls RegisterFileUtilsBindings
// (Norvane/Core/FileUtilsBindings.h), after the inventory's "ToolInfo".
void RegisterGameManagerBindings();

}  // namespace Norvane

// Installs the hook that gives the list the functions above. Called at the
// program's start, before the first script entry; calling it again is harmless.
void InstallGameScriptRegistrations();
