#pragma once
// One player profile: the name, the player's game-state store bound to the
// player's state file, and the preferences kept in that file as
//   <Data> ... <Preferences>
//       <MusicVolume>0.5</MusicVolume> <SoundVolume>0.5</SoundVolume>
//       <Fullscreen>1</Fullscreen> <CustomCursor>1</CustomCursor>
//   </Preferences></Data>

#include <string>

#include "Norvane/Core/XML/XMLDocument.h"
#include "Norvane/Saving/GameState.h"

namespace Norvane {

struct SPreferences {
    float musicVolume = 0.5f;
    float soundVolume = 0.5f;
    bool fullscreen = true;
    bool customCursor = true;
};

struct SPlayer {
    // The store loads the state file at once; preferences take defaults.
    SPlayer(const std::string& name, const std::string& stateFile);
    // The state file is written only by the game's own save of the players
    // (with its checksum), never by the store going away with the record.
    ~SPlayer();

    SPlayer(const SPlayer&) = delete;
    SPlayer& operator=(const SPlayer&) = delete;

    // Puts the preferences under root's "Data" children: an existing
    // "Preferences" element is updated in place (only the values it already
    // holds), otherwise a complete one is appended to each "Data".
    void SavePreferences(XMLDocument::XMLElement& root) const;
    void SavePreferencesToFile(const std::string& path) const;
    // Reads the preferences from a state file; values missing there, a
    // volume that is no finite number (with a Warning row), or a file that
    // does not load, leave them as they are.
    void LoadPreferences(const std::string& path);
    // The same from one "Data" element.
    void LoadPreferences(const XMLDocument::XMLElement& data);

    std::string name;
    CGameState gameState;
    SPreferences preferences;
};

// "true" and "false", else a number: 0 is false, any other number true, a
// text that is no number false.
bool ParseBoolText(const std::string& text);
// A number, or degrees turned into radians when the text ends in its first
// "d" ("90d"); 0 when the text does not start with a number.
float ParseFloatText(const std::string& text);

}  // namespace Norvane
