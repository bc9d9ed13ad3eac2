#pragma once
// Text constants shared by several parts of the engine and the game. They are
// plain character arrays, so they hold their values before any other static
// object is made.

namespace Norvane {

// Keys of the localization table's built-in defaults, and their English texts.
extern const char* const LOCALIZATION_KEY_NO_SOUND_CARD;           // "NO_SOUND_CARD"
extern const char* const LOCALIZATION_KEY_WARNING;                 // "WARNING"
extern const char* const LOCALIZATION_KEY_FORCING_FULLSCREEN;      // "FORCING_FULLSCREEN"
extern const char* const LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED;  // "CANNOT_SWITCH_WINDOWED"
extern const char* const LOCALIZATION_TEXT_NO_SOUND_CARD;
extern const char* const LOCALIZATION_TEXT_WARNING;
extern const char* const LOCALIZATION_TEXT_FORCING_FULLSCREEN;
extern const char* const LOCALIZATION_TEXT_CANNOT_SWITCH_WINDOWED;

// What a missing localization key's text starts with (the key follows).
extern const char* const LOCALIZATION_MISSING_MARKER;  // "$ NO STRING $"

// Element names of a player's preferences.
extern const char* const PREFERENCES_MUSIC_VOLUME;   // "MusicVolume"
extern const char* const PREFERENCES_SOUND_VOLUME;   // "SoundVolume"
extern const char* const PREFERENCES_FULLSCREEN;     // "Fullscreen"
extern const char* const PREFERENCES_CUSTOM_CURSOR;  // "CustomCursor"
extern const char* const PREFERENCES_ELEMENT;        // "Preferences"

// The game-state store's default tag.
extern const char* const DEFAULT_TAG_NAME;  // "Default"

// File-name stems searched for in a tool's folder.
extern const char* const TOOL_INVENTORY_ICON_STEM;  // "InvIcon"
extern const char* const TOOL_WINDOW_ICON_STEM;     // "WndIcon"
extern const char* const TOOL_EMPTY_ICON_STEM;      // "EmptyIcon"

// The build date; the version text is "build " followed by it.
extern const char* const BUILD_DATE;  // "15Aug2011"

// The items font of the game's font table; the level panel uses the first.
extern const char* const ITEMS_FONT_PATH;         // "data/FontUnicode/items.fnt"
extern const char* const ITEMS_FONT_PATH_SECOND;  // the same path

}  // namespace Norvane
