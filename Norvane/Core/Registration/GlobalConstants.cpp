#include "Norvane/Core/Registration/GlobalConstants.h"

namespace Norvane {

const char* const LOCALIZATION_KEY_NO_SOUND_CARD = "NO_SOUND_CARD";
const char* const LOCALIZATION_KEY_WARNING = "WARNING";
const char* const LOCALIZATION_KEY_FORCING_FULLSCREEN = "FORCING_FULLSCREEN";
const char* const LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED = "CANNOT_SWITCH_WINDOWED";
const char* const LOCALIZATION_TEXT_NO_SOUND_CARD = "Sound card not detected. The game will continue without audio.";
const char* const LOCALIZATION_TEXT_WARNING = "Warning!";
const char* const LOCALIZATION_TEXT_FORCING_FULLSCREEN =
    "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to full "
    "screen.";
const char* const LOCALIZATION_TEXT_CANNOT_SWITCH_WINDOWED =
    "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported.";

const char* const LOCALIZATION_MISSING_MARKER = "$ NO STRING $";

const char* const PREFERENCES_MUSIC_VOLUME = "MusicVolume";
const char* const PREFERENCES_SOUND_VOLUME = "SoundVolume";
const char* const PREFERENCES_FULLSCREEN = "Fullscreen";
const char* const PREFERENCES_CUSTOM_CURSOR = "CustomCursor";
const char* const PREFERENCES_ELEMENT = "Preferences";

const char* const DEFAULT_TAG_NAME = "Default";

const char* const TOOL_INVENTORY_ICON_STEM = "InvIcon";
const char* const TOOL_WINDOW_ICON_STEM = "WndIcon";
const char* const TOOL_EMPTY_ICON_STEM = "EmptyIcon";

const char* const BUILD_DATE = "15Aug2011";

const char* const ITEMS_FONT_PATH = "data/FontUnicode/items.fnt";
const char* const ITEMS_FONT_PATH_SECOND = "data/FontUnicode/items.fnt";

}  // namespace Norvane
