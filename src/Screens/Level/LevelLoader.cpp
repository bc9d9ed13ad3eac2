/*
 * Builds the loading screen for a hidden-object level. The constructor makes the loader the
 * current screen. DoLoad then destroys the previous level through the script, creates the level
 * screen, makes it current, runs its "OnLoaded" handler and sets the default cursor.
 */
#include "src/Screens/Level/LevelLoader.h"

#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/LevelScreen.h"

CLevelLoader::CLevelLoader(const std::string& levelName, const std::string& scriptFile, bool noBackground,
                           const std::string& backgroundTexture, float fadeTime, float backgroundOpacity)
    : Norvane::CScreenLoader(noBackground, backgroundTexture, fadeTime, backgroundOpacity),
      m_levelName(levelName),
      m_scriptFile(scriptFile)
{
    CGameManager::Instance().SetCurrentScreen(this);
}

CLevelLoader::~CLevelLoader() = default;

void CLevelLoader::DoLoad()
{
    // The previous level is removed before the new one is built.
    Norvane::CallScriptFunction<void>(Norvane::CScriptManager::Instance(), "DestroyCurrentLevel");
    auto* level = new CLevelScreen(m_levelName, m_scriptFile);
    // The level becomes current before "OnLoaded" runs, so its handler finds it as the current
    // screen.
    CGameManager::Instance().SetCurrentScreen(level);
    Norvane::CallScriptMethod(level->GetScriptObject(), "OnLoaded");
    if (GameApp* app = TheGameApp())
        app->SetCustomCursor("CursorDefault");
}

CLevelLoader* StartLevelLoading(const std::string& levelName, const std::string& scriptFile, bool noBackground,
                                const std::string& backgroundTexture, float fadeTime, float backgroundOpacity)
{
    // The loader registers itself as the current screen in its constructor, and the pointer is
    // returned to the script.
    return new CLevelLoader(levelName, scriptFile, noBackground, backgroundTexture, fadeTime, backgroundOpacity);
}
