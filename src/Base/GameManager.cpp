#include "src/Base/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include <luabind/luabind.hpp>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/FileAside.h"
#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "framework/Engine.h"
#include "host/FileSystem.h"
#include "platform/PAL.h"

using Norvane::SPlayer;
using Norvane::XMLDocument;

namespace {

const char* const kProfilesName = "Profiles";
const char* const kPlayerName = "Player";
const char* const kChecksumName = "Checksum";
const char* const kDataName = "Data";
const char* const kNameAttribute = "Name";
const char* const kValueAttribute = "Value";
const char* const kCurrentPlayerAttribute = "CurrentPlayer";
const char* const kStateFileSuffix = "_state.xml";
const char* const kProfilesCorrupted = "profiles list corrupted";
const char* const kProfileCorrupted = "profile corrupted:";
const char* const kDamagedTag = "corrupt";
const char* const kReplacedTag = "old";

// TinyXML's error id for a file that cannot be opened.
const int kFileNotOpened = 2;

// Room for the suffixes after the encoded name ("_state.xml", then a
// set-aside tag and number) within a file name of 255 bytes.
const std::size_t kMaxEncodedName = 200;
const std::size_t kHashLength = 9;  // "~" and eight hexadecimal digits

const float kDefaultVolume = 0.5f;

Norvane::CApplication* Application()
{
    return dynamic_cast<Norvane::CApplication*>(TIRQFramework::CEngine::Instance());
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Norvane::LowerCaseAscii(a) == Norvane::LowerCaseAscii(b);
}

bool KeptInFileName(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-';
}

std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

bool HoldsControlCharacter(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// The name for a log row, each control character written as "\xHH".
std::string PrintableName(const std::string& name)
{
    std::string printable;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            printable += escape;
        } else {
            printable += static_cast<char>(c);
        }
    }
    return printable;
}

// An optional minus sign and one or more decimal digits, within 32 bits.
bool ParsePlainDecimal(const std::string& text, std::int32_t& value)
{
    std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (at == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    const std::int64_t signedValue = text[0] == '-' ? -magnitude : magnitude;
    if (signedValue > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

}  // namespace

namespace {

std::unique_ptr<CGameManager>& TheInstance()
{
    // The script host is made first so that it is destroyed after the
    // manager, whose destruction still clears "GM".
    Norvane::CScriptManager::Instance();
    static std::unique_ptr<CGameManager> instance;
    return instance;
}

}  // namespace

CGameManager& CGameManager::Instance()
{
    // Made in two steps, so that "data/Scripts/GameInit.lua" may already
    // ask for the manager while it runs.
    std::unique_ptr<CGameManager>& instance = TheInstance();
    if (!instance) {
        instance.reset(new CGameManager(Unstarted{}));
        instance->m_isGameManager = true;
        instance->Start();
    }
    return *instance;
}

CGameManager* CGameManager::InstanceIfMade()
{
    return TheInstance().get();
}

CGameManager::CGameManager()
{
    Start();
}

CGameManager::CGameManager(Unstarted)
{
}

void CGameManager::Start()
{
    Norvane::GuardedScriptCall<void>("GM", [this](lua_State* L) { luabind::globals(L)["GM"] = this; });
    Norvane::CScriptManager::Instance()->DoFile("data/Scripts/GameInit.lua");
}

CGameManager::~CGameManager()
{
    // Scripts must not reach a manager that is gone; when one of its own goes
    // while the game's manager lives, "GM" names the game's manager again.
    CGameManager* const game = m_isGameManager ? nullptr : InstanceIfMade();
    Norvane::GuardedScriptCall<void>("GM", [this, game](lua_State* L) {
        luabind::object globals = luabind::globals(L);
        const auto named = luabind::object_cast_nothrow<CGameManager*>(globals["GM"]);
        if (!named || *named != this)
            return;
        if (game)
            globals["GM"] = game;
        else
            globals["GM"] = luabind::object();
    });
}

void CGameManager::SetUsersFile(const std::string& relativePath)
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    const std::string dataFolder = engine ? engine->GetDataFolder() : std::string();
    m_usersFile = dataFolder + relativePath;
    m_playersFolder = dataFolder + "data\\";
}

std::int32_t CGameManager::ComputeChecksum(const XMLElement* element)
{
    return element ? ComputeChecksum(element->GetString("")) : -1;
}

std::int32_t CGameManager::ComputeChecksum(const std::string& text)
{
    std::int64_t sum = 0;
    for (char c : text) {
        sum += static_cast<signed char>(c);
        if (sum > 256)
            sum -= 256;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
}

CGameManager::XMLElement* CGameManager::LastChildNamed(const XMLElement& parent, const std::string& name)
{
    const XMLElement::ElementList& children = parent.GetElementList();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->GetName() == name)
            return child->get();
    return nullptr;
}

bool CGameManager::VerifyChecksum(const XMLDocument& document, const std::string& elementName)
{
    const int error = document.GetErrorId();
    if (error != 0 && error != kFileNotOpened)
        return true;
    const XMLElement* root = document.GetRootElement();
    std::int32_t stored = -1;
    for (const auto& child : root->GetElementList()) {
        if (child->GetName() != kChecksumName || !child->HasAttribute(kValueAttribute))
            continue;
        if (!ParsePlainDecimal(child->GetAttribute(kValueAttribute)->value, stored))
            return true;
        break;
    }
    return stored != ComputeChecksum(LastChildNamed(*root, elementName));
}

std::string CGameManager::StateFileName(const std::string& playerName)
{
    std::string encoded;
    for (unsigned char c : playerName) {
        if (KeptInFileName(c)) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    if (encoded.size() > kMaxEncodedName) {
        std::size_t cut = kMaxEncodedName - kHashLength;
        // Never half an escape.
        if (encoded[cut - 1] == '%')
            cut -= 1;
        else if (encoded[cut - 2] == '%')
            cut -= 2;
        char hash[kHashLength + 1];
        std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(Fnv1a(playerName)));
        encoded = encoded.substr(0, cut) + hash;
    }
    return encoded + kStateFileSuffix;
}

std::string CGameManager::StateFilePath(const std::string& playerName) const
{
    return m_playersFolder + StateFileName(playerName);
}

SPlayer* CGameManager::FindExactly(const std::string& name) const
{
    for (SPlayer* player : m_players)
        if (player->name == name)
            return player;
    return nullptr;
}

SPlayer* CGameManager::GetPlayer(const std::string& name) const
{
    for (SPlayer* player : m_players)
        if (EqualsIgnoringAsciiCase(player->name, name))
            return player;
    return nullptr;
}

// A record with an empty store bound to the player's state file; the file
// itself is not read here.
SPlayer* CGameManager::NewPlayer(const std::string& name)
{
    m_records.push_back(std::make_unique<SPlayer>(name, std::string()));
    SPlayer* player = m_records.back().get();
    player->gameState.SetPath(StateFilePath(name));
    return player;
}

bool CGameManager::LoadPlayers()
{
    XMLDocument list("");
    list.Load(m_usersFile);
    last_players_load_result_.clear();
    m_listHeld = false;

    if (list.GetErrorId() == kFileNotOpened && host::Exists(m_usersFile)) {
        // There but unreadable: the next save must not fail on it or
        // replace it.
        last_players_load_result_ = kProfilesCorrupted;
        SetDamagedListAside();
    } else if (list.GetErrorId() != kFileNotOpened) {
        const XMLElement* profiles = LastChildNamed(*list.GetRootElement(), kProfilesName);
        if (VerifyChecksum(list, kProfilesName) || !profiles) {
            last_players_load_result_ = kProfilesCorrupted;
            SetDamagedListAside();
        } else {
            LoadProfiles(*profiles);
        }
    }

    if (!m_currentPlayer) {
        SetMusicVolume(kDefaultVolume);
        SetSoundVolume(kDefaultVolume);
        if (Norvane::CApplication* app = Application())
            app->SetFullScreen(true, false);
    }
    return true;
}

void CGameManager::SetDamagedListAside()
{
    if (!Norvane::SetFileAside(m_usersFile, kDamagedTag).empty())
        return;
    m_listHeld = true;
    CLog::Instance().Error("The player list is not saved this run, so that the damaged " + LogPath(m_usersFile) +
                           " stays as it is");
}

void CGameManager::LoadProfiles(const XMLElement& profiles)
{
    m_players.clear();
    m_unreadStateFiles.clear();
    m_currentPlayer = nullptr;
    const XMLDocument::XMLAttribute* current = profiles.GetAttribute(kCurrentPlayerAttribute);
    std::string currentName = current ? current->value : std::string();
    // The names loaded so far in ASCII lower case, as GetPlayer compares them.
    std::unordered_set<std::string> loadedNames;
    for (const auto& entry : profiles.GetElementList()) {
        if (entry->GetName() != kPlayerName)
            continue;
        const XMLDocument::XMLAttribute* nameAttribute = entry->GetAttribute(kNameAttribute);
        const std::string name = nameAttribute ? nameAttribute->value : std::string();
        std::string foldedName = Norvane::LowerCaseAscii(name);
        if (name.empty() || loadedNames.count(foldedName)) {
            // Such a player could never have been made here; its
            // file, if any, is left as it is.
            CLog::Instance().Warning("Player list entry skipped: \"" + HtmlEscape(name) + "\"");
            continue;
        }
        const std::string path = StateFilePath(name);
        XMLDocument state("");
        state.Load(path);
        const bool opened = state.GetErrorId() != kFileNotOpened;
        if (!opened && host::Exists(path)) {
            // Not missing, only out of reach for now: the player stays
            // (without progress this run), and the file is neither set
            // aside nor written over.
            last_players_load_result_ = kProfileCorrupted + name;
            CLog::Instance().Error("Cannot read the state file of player \"" + HtmlEscape(PrintableName(name)) +
                                   "\" (" + LogPath(path) + "); it is left as it is and not written this run");
            SPlayer* player = NewPlayer(name);
            m_unreadStateFiles.insert(player);
            m_players.push_back(player);
            loadedNames.insert(std::move(foldedName));
            continue;
        }
        if (!opened || VerifyChecksum(state, kDataName)) {
            if (name == currentName)
                currentName.clear();
            last_players_load_result_ = kProfileCorrupted + name;
            if (opened)
                Norvane::SetFileAside(path, kDamagedTag);
            continue;
        }
        SPlayer* player = NewPlayer(name);
        if (const XMLElement* data = LastChildNamed(*state.GetRootElement(), kDataName)) {
            player->gameState.LoadFromElement(*data);
            player->LoadPreferences(*data);
        }
        m_players.push_back(player);
        loadedNames.insert(std::move(foldedName));
    }
    if (!currentName.empty())
        SetCurrPlayer(currentName, true);
}

bool CGameManager::SavePlayers()
{
    XMLDocument list("Players");
    auto profiles = std::make_shared<XMLElement>(kProfilesName);
    auto listChecksum = std::make_shared<XMLElement>(kChecksumName);
    list.GetRootElement()->AddElement(profiles);
    list.GetRootElement()->AddElement(listChecksum);
    if (m_currentPlayer)
        profiles->AddAttribute(kCurrentPlayerAttribute, m_currentPlayer->name);

    bool written = true;
    for (SPlayer* player : m_players) {
        auto entry = std::make_shared<XMLElement>(kPlayerName);
        entry->AddAttribute(kNameAttribute, player->name);
        profiles->AddElement(entry);
        if (m_unreadStateFiles.count(player))
            continue;  // left as it was found

        XMLDocument state("GameState");
        XMLElement& root = *state.GetRootElement();
        player->gameState.SaveToElement(root);
        player->SavePreferences(root);
        auto checksum = std::make_shared<XMLElement>(kChecksumName);
        checksum->AddAttribute(kValueAttribute, ComputeChecksum(LastChildNamed(root, kDataName)));
        root.AddElement(checksum);
        if (!state.Save(player->gameState.GetPath()))
            written = false;
    }

    listChecksum->AddAttribute(kValueAttribute, ComputeChecksum(profiles.get()));
    if (m_listHeld || !list.Save(m_usersFile))
        written = false;
    return written;
}

bool CGameManager::SetCurrPlayer(const std::string& name, bool quiet)
{
    m_currentPlayer = name.empty() ? nullptr : FindExactly(name);
    SPlayer* player = m_currentPlayer;
    if (!player) {
        if (!name.empty())
            CLog::Instance().Warning("SetCurrPlayer: there is no player named \"" + HtmlEscape(PrintableName(name)) +
                                     "\"; no player is current");
        return false;
    }
    SetMusicVolume(player->preferences.musicVolume);
    SetSoundVolume(player->preferences.soundVolume);
    SetShowCustomCursor(player->preferences.customCursor);
    if (Norvane::CApplication* app = Application()) {
        app->SetFullScreen(player->preferences.fullscreen, quiet);
        player->preferences.fullscreen = app->IsFullScreen();
    }
    return false;
}

bool CGameManager::AddPlayer(const std::string& name)
{
    if (name.empty() || GetPlayer(name))
        return false;
    // A carriage return or NUL in the list would fail its checksum at the
    // next start, and every player would be set aside with it.
    if (HoldsControlCharacter(name)) {
        CLog::Instance().Warning("Player name refused: it holds a control character: \"" +
                                 HtmlEscape(PrintableName(name)) + "\"");
        return false;
    }
    // A file left there belongs to no listed player (one of a damaged list,
    // say): it is kept aside, and the new player starts without progress.
    const std::string path = StateFilePath(name);
    if (host::Exists(path) && Norvane::SetFileAside(path, kReplacedTag).empty())
        return false;

    SPlayer* player = NewPlayer(name);
    Norvane::CApplication* app = Application();
    player->preferences.fullscreen = app ? app->IsFullScreen() : true;
    player->preferences.musicVolume = GetMusicVolume();
    player->preferences.soundVolume = GetSoundVolume();
    player->preferences.customCursor = GetShowCustomCursor();
    m_players.push_back(player);
    return true;
}

bool CGameManager::DeletePlayer(const std::string& name)
{
    SPlayer* player = FindExactly(name);
    if (!player)
        return false;
    m_players.erase(std::find(m_players.begin(), m_players.end(), player));
    if (m_currentPlayer == player)
        SetCurrPlayer(m_players.empty() ? std::string() : m_players.front()->name, false);
    // The list must never name a player whose file is gone: the list is
    // written first, and the file stays when it could not be.
    if (SavePlayers())
        host::RemoveFile(player->gameState.GetPath());
    return true;
}

float CGameManager::GetMusicVolume() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.musicVolume : kDefaultVolume;
}

void CGameManager::SetMusicVolume(float volume)
{
    if (!std::isfinite(volume)) {
        LOG_CHECK_WARNING("the music volume " + std::to_string(volume) + " is refused");
        return;
    }
    if (Norvane::CAudioManager* audio = Norvane::EngineAudio())
        audio->SetMusicVolume(volume);
    if (m_currentPlayer)
        m_currentPlayer->preferences.musicVolume = volume;
}

float CGameManager::GetSoundVolume() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.soundVolume : kDefaultVolume;
}

void CGameManager::SetSoundVolume(float volume)
{
    if (!std::isfinite(volume)) {
        LOG_CHECK_WARNING("the sound volume " + std::to_string(volume) + " is refused");
        return;
    }
    if (Norvane::CAudioManager* audio = Norvane::EngineAudio())
        audio->SetSoundVolume(volume);
    if (m_currentPlayer)
        m_currentPlayer->preferences.soundVolume = volume;
}

bool CGameManager::GetFullScreen() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.fullscreen : true;
}

void CGameManager::SetFullScreen(bool fullScreen)
{
    if (Norvane::CApplication* app = Application()) {
        app->GetPAL()->Ini_SetInt("SYSTEM", "Windowed", fullScreen ? 0 : 1);
        app->SetFullScreen(fullScreen, false);
    }
    if (m_currentPlayer)
        m_currentPlayer->preferences.fullscreen = fullScreen;
}

bool CGameManager::GetShowCustomCursor() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.customCursor : true;
}

void CGameManager::SetShowCustomCursor(bool show)
{
    if (Norvane::CApplication* app = Application())
        app->SetCursorMode(show ? Norvane::CURSOR_MODE_DRAWN : Norvane::CURSOR_MODE_SYSTEM_CUSTOM);
    if (m_currentPlayer)
        m_currentPlayer->preferences.customCursor = show;
}
