#pragma once
// The loading screen in front of a hidden-object level: it shows the
// ordinary loading background and, when its load step comes, removes the
// previous level, builds the new one and makes it the current screen.

#include <string>

#include "Norvane/AppKit/GameScreen.h"

class CLevelLoader : public Norvane::CScreenLoader
{
public:
    // The last four arguments are the loading screen's own; the loader
    // becomes the game manager's current screen.
    CLevelLoader(const std::string& levelName, const std::string& scriptFile, bool noBackground,
                 const std::string& backgroundTexture, float fadeTime, float backgroundOpacity);
    ~CLevelLoader() override;

    // "DestroyCurrentLevel", the new level screen made current, its
    // "OnLoaded", the default cursor.
    void DoLoad() override;

    const std::string& GetLevelName() const { return m_levelName; }
    const std::string& GetScriptFile() const { return m_scriptFile; }

private:
    std::string m_levelName;
    std::string m_scriptFile;
};

// What the script function "StartLevelLoading" makes.
CLevelLoader* StartLevelLoading(const std::string& levelName, const std::string& scriptFile, bool noBackground,
                                const std::string& backgroundTexture, float fadeTime, float backgroundOpacity);
