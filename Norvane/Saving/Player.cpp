/*
 * Keeps a player's preferences inside the player's state file and parses the text they are stored
 * as. Saving to a file reads the file first, changes only the preference values and writes the
 * tree back. Loading reads the Preferences child of each Data element and keeps any value it
 * cannot use. The player's game-state store loads the same file at construction, but the
 * destructor blanks the store's path so that the store never writes the file itself.
 */
#include "Norvane/Saving/Player.h"

#include <cmath>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/NumberText.h"
#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Saving/SavedFile.h"

namespace Norvane {

namespace {

typedef XMLDocument::XMLElement XMLElement;

const char* const kPlayerDataName = "Data";

// Used for the degree form of ParseFloatText: "90d" gives 90 times this, about 1.5708.
const float kRadiansPerDegree = 0.017453292f;

const char* BoolText(bool value)
{
    return value ? "1" : "0";
}

// The value text of the preference an element is named for; false for other
// names.
bool PreferenceText(const SPreferences& preferences, const std::string& name, std::string& text)
{
    // text is written only on a match, so an unknown name leaves it as the caller set it.
    if (name == PREFERENCES_MUSIC_VOLUME)
        text = FormatFloatText(preferences.musicVolume);
    else if (name == PREFERENCES_SOUND_VOLUME)
        text = FormatFloatText(preferences.soundVolume);
    else if (name == PREFERENCES_FULLSCREEN)
        text = BoolText(preferences.fullscreen);
    else if (name == PREFERENCES_CUSTOM_CURSOR)
        text = BoolText(preferences.customCursor);
    else
        return false;
    return true;
}

// "nan" or "inf" after blanks and a sign, in any letter case: how a
// stream writes a float that is no finite number.
bool NamesNonFiniteFloat(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at != std::string::npos && (text[at] == '+' || text[at] == '-'))
        ++at;
    // A text with fewer than three characters after the sign, or one that is all blanks, names
    // nothing. "in" gives false; "  -Inf" skips two blanks and the sign, and gives true.
    if (at == std::string::npos || text.size() < at + 3)
        return false;
    std::string word = text.substr(at, 3);
    for (char& c : word)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return word == "nan" || word == "inf";
}

// A volume text that names no finite number (one an earlier build wrote,
// which would read as 0 and silence the game) leaves the volume as it is.
void ReadVolumeText(const std::string& elementName, const std::string& text, float& volume)
{
    const float value = ParseFloatText(text);
    // Both tests are needed. The word check catches "nan" and "inf" whatever ParseFloatText makes
    // of them, and isfinite catches a parsed result that is itself not finite.
    if (NamesNonFiniteFloat(text) || !std::isfinite(value)) {
        CLog::Instance().Warning("Preferences: the " + elementName + " \"" + HtmlEscape(text) +
                                 "\" is no finite number; the volume stays " + FormatFloatText(volume));
        return;
    }
    volume = value;
}

XMLElement* FirstChildNamed(const XMLElement& parent, const std::string& name)
{
    for (const auto& child : parent.GetElementList()) {
        // Only the first match is returned; the pointer stays owned by the parent's element list.
        if (child->GetName() == name)
            return child.get();
    }
    return nullptr;
}

std::shared_ptr<XMLElement> NewPreferencesElement(const SPreferences& preferences)
{
    auto element = std::make_shared<XMLElement>(PREFERENCES_ELEMENT);
    for (const char* name : {PREFERENCES_MUSIC_VOLUME, PREFERENCES_SOUND_VOLUME, PREFERENCES_FULLSCREEN, PREFERENCES_CUSTOM_CURSOR}) {
        auto child = std::make_shared<XMLElement>(name);
        std::string text;
        // The result is ignored because PreferenceText knows every name in the list above.
        PreferenceText(preferences, name, text);
        child->SetValue(text);
        element->AddElement(child);
    }
    return element;
}

}  // namespace

SPlayer::SPlayer(const std::string& name, const std::string& stateFile)
    : name(name), gameState(stateFile)
{
}

SPlayer::~SPlayer()
{
    // An empty path keeps the store from saving itself over the state file.
    gameState.SetPath("");
}

void SPlayer::SavePreferences(XMLElement& root) const
{
    bool updated = false;
    for (const auto& data : root.GetElementList()) {
        if (data->GetName() != kPlayerDataName)
            continue;
        XMLElement* existing = FirstChildNamed(*data, PREFERENCES_ELEMENT);
        if (!existing)
            continue;
        // Each Data's first Preferences element is updated. Children with other names, and
        // preferences that element lacks, are left alone.
        updated = true;
        for (const auto& child : existing->GetElementList()) {
            std::string text;
            if (PreferenceText(preferences, child->GetName(), text))
                child->SetValue(text);
        }
    }
    // New elements are appended only when no Data had a Preferences element. A Data without one
    // then gets none if another Data has one, and a root with no Data gets nothing.
    if (updated)
        return;
    for (const auto& data : root.GetElementList()) {
        if (data->GetName() == kPlayerDataName)
            data->AddElement(NewPreferencesElement(preferences));
    }
}

void SPlayer::SavePreferencesToFile(const std::string& path) const
{
    XMLDocument document("");
    // The default bound applies. The file is written back from this parse with only the preference
    // values changed.
    if (LoadSavedXml(path, document) != host::UserFileState::Read || document.GetErrorId() != 0)
        return;  // never replace a file we could not read
    SavePreferences(*document.GetRootElement());
    document.Save(path);
}

void SPlayer::LoadPreferences(const std::string& path)
{
    XMLDocument document("");
    if (LoadSavedXml(path, document) != host::UserFileState::Read || document.GetErrorId() != 0)
        return;
    // Each Data is applied in turn, so when there are several, the last one's values win.
    for (const auto& data : document.GetRootElement()->GetElementList()) {
        if (data->GetName() == kPlayerDataName)
            LoadPreferences(*data);
    }
}

void SPlayer::LoadPreferences(const XMLElement& data)
{
    const XMLElement* stored = FirstChildNamed(data, PREFERENCES_ELEMENT);
    if (!stored)
        return;
    for (const auto& child : stored->GetElementList()) {
        const std::string& name = child->GetName();
        const std::string& text = child->GetValue();
        // Unknown element names are skipped, and a preference with no element stays unchanged.
        if (name == PREFERENCES_MUSIC_VOLUME)
            ReadVolumeText(name, text, preferences.musicVolume);
        else if (name == PREFERENCES_SOUND_VOLUME)
            ReadVolumeText(name, text, preferences.soundVolume);
        else if (name == PREFERENCES_FULLSCREEN)
            preferences.fullscreen = ParseBoolText(text);
        else if (name == PREFERENCES_CUSTOM_CURSOR)
            preferences.customCursor = ParseBoolText(text);
    }
}

bool ParseBoolText(const std::string& text)
{
    // Only these exact lower-case words are matched. "TRUE" falls through to the integer parse;
    // "2" gives true there.
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return ParseLeadingInt32(text) != 0;
}

float ParseFloatText(const std::string& text)
{
    const std::size_t d = text.find('d');
    // Degrees apply only when the first 'd' is the last character. "90d" gives about 1.5708, while
    // "1d5" is parsed as a plain number.
    if (d != std::string::npos && d + 1 == text.size())
        return ParseLeadingFloat(text.substr(0, d)) * kRadiansPerDegree;
    return ParseLeadingFloat(text);
}

}  // namespace Norvane
