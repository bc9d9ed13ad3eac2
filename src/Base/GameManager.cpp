#include "src/Base/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>
#include <unordered_set>


#include <luabind/luabind.hpp>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/FileAside.h"
#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Saving/SavedFile.h"
#include "host/DamageReport.h"
#include "host/UserFile.h"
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
// The players' folder below the data folder.
const char* const kPlayersFolder = "data\\";
const char* const kProfilesCorrupted = "profiles list corrupted";
const char* const kProfileCorrupted = "profile corrupted:";
const char* const kGenerationAttribute = "Generation";
const char* const kContinuesAttribute = "Continues";
const char* const kDamagedTag = "corrupt";
const char* const kReplacedTag = "old";
const char* const kDeletedTag = "deleted";
// A side file of a state file that could not be written: "<state file>.new-<n>".
const char* const kSideFileTag = "new";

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

// A plain decimal integer (an optional minus sign and one or more digits,
// nothing else) within [low, high]; none otherwise.
std::optional<std::int64_t> ParsePlainDecimal(const std::string& text, std::int64_t low, std::int64_t high)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The side files of one listing of the players' folder, by the name (in
// lower case) of the state file each stands beside, lowest number first.
typedef std::unordered_map<std::string, std::vector<std::string>> SideFileIndex;

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the side-file mark (".new-" and its number) starts in a file name,
// or npos when the name is no side file's.
std::size_t SideFileMarkAt(const std::string& fileName)
{
    const std::string mark = std::string(".") + kSideFileTag + "-";
    const std::size_t at = Norvane::LowerCaseAscii(fileName).rfind(mark);
    if (at == std::string::npos || at == 0)
        return std::string::npos;
    const std::string digits = fileName.substr(at + mark.size());
    return digits.empty() || digits.size() > 6 || !AllDigits(digits) ? std::string::npos : at;
}

SideFileIndex IndexSideFiles(std::string folder, const std::vector<host::DirectoryEntry>& entries)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::size_t markSize = std::string(kSideFileTag).size() + 2;
    // (state file, number, path): sorted, each state file's side files come
    // together, lowest number first.
    std::vector<std::tuple<std::string, int, std::string>> found;
    for (const host::DirectoryEntry& entry : entries) {
        const std::size_t at = SideFileMarkAt(entry.name);
        if (at == std::string::npos)
            continue;
        found.emplace_back(Norvane::LowerCaseAscii(entry.name.substr(0, at)), std::stoi(entry.name.substr(at + markSize)),
                           folder + "/" + entry.name);
    }
    std::sort(found.begin(), found.end());
    SideFileIndex index;
    for (auto& file : found)
        index[std::get<0>(file)].push_back(std::move(std::get<2>(file)));
    return index;
}

// The side files in the folder (a host path), from one listing of it.
SideFileIndex SideFilesIn(const std::string& folder)
{
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(folder, entries);
    return IndexSideFiles(folder, entries);
}

// A save counter of the root: a decimal number from 0 to the largest the
// saves count to; none when missing or not such a number.
std::optional<std::int64_t> CounterOf(const XMLDocument& document, const char* attributeName)
{
    const XMLDocument::XMLAttribute* attribute = document.GetRootElement()->GetAttribute(attributeName);
    if (!attribute)
        return std::nullopt;
    return ParsePlainDecimal(attribute->value, 0, std::numeric_limits<std::int64_t>::max());
}

// The save that wrote the document (its root's "Generation"); 0 for a file
// written before saves were counted.
std::int64_t GenerationOf(const XMLDocument& document)
{
    return CounterOf(document, kGenerationAttribute).value_or(0);
}

// What a state file keeps of a player (progress and settings), without the
// save counter: a run that changes none of it has nothing new to keep.
std::string SavedContent(const Norvane::SPlayer& player)
{
    XMLDocument::XMLElement root("GameState");
    player.gameState.SaveToElement(root);
    player.SavePreferences(root);
    return root.GetString("");
}

// Whether the state file's data names any state at all.
bool HoldsProgress(const XMLDocument::XMLElement* data)
{
    if (!data)
        return false;
    Norvane::CGameState gameState("");
    gameState.LoadFromElement(*data);
    XMLDocument::XMLElement root("GameState");
    gameState.SaveToElement(root);
    for (const auto& tags : root.GetElementList().back()->GetElementList())
        for (const auto& tag : tags->GetElementList())
            if (!tag->GetElementList().empty())
                return true;
    return false;
}

// Whether two state files' data hold the same progress and settings.
bool SameProgress(const XMLDocument::XMLElement& data, const XMLDocument::XMLElement* other)
{
    return other && data.GetString("") == other->GetString("");
}

// A working link: a write of the path lands on the file it leads to, and
// renaming the path would move the link alone.
bool IsWorkingLink(const std::string& path)
{
    const std::string target = host::UserFileWriteTarget(path);
    return !target.empty() && target != host::ResolvePath(path);
}

// A player's name quoted for a log row.
std::string Quoted(const std::string& name)
{
    return "\"" + HtmlEscape(PrintableName(name)) + "\"";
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
    Norvane::GuardedScriptCall<void>("GM",
                                     [this](lua_State*) { Norvane::CScriptManager::Instance()->SetGlobal("GM", this); });
    Norvane::CScriptManager::Instance()->DoFile("data/Scripts/GameInit.lua");
}

CGameManager::~CGameManager()
{
    // Scripts must not reach a manager that is gone; when one of its own goes
    // while the game's manager lives, "GM" names the game's manager again.
    CGameManager* const game = m_isGameManager ? nullptr : InstanceIfMade();
    Norvane::GuardedScriptCall<void>("GM", [this, game](lua_State*) {
        Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
        const auto named = luabind::object_cast_nothrow<CGameManager*>(scripts->GetGlobal("GM"));
        if (!named || *named != this)
            return;
        if (game)
            scripts->SetGlobal("GM", game);
        else
            scripts->SetGlobal("GM", luabind::object());
    });
}

void CGameManager::SetUsersFile(const std::string& relativePath)
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    const std::string dataFolder = engine ? engine->GetDataFolder() : std::string();
    m_usersFile = dataFolder + relativePath;
    m_playersFolder = dataFolder + kPlayersFolder;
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
        const std::optional<std::int64_t> value =
            ParsePlainDecimal(child->GetAttribute(kValueAttribute)->value, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max());
        if (!value)
            return true;
        stored = static_cast<std::int32_t>(*value);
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

std::string CGameManager::PlayerNameOfStateFile(const std::string& fileName)
{
    const std::string suffix = kStateFileSuffix;
    if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    const std::string encoded = fileName.substr(0, fileName.size() - suffix.size());
    std::string name;
    for (std::size_t at = 0; at < encoded.size(); ++at) {
        if (encoded[at] != '%') {
            name += encoded[at];
            continue;
        }
        const int high = at + 2 < encoded.size() ? HexDigitValue(encoded[at + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(encoded[at + 2]) : -1;
        if (low < 0)
            return std::string();
        name += static_cast<char>(high * 16 + low);
        at += 2;
    }
    // Only the one spelling StateFileName gives: no cut name, no needless
    // escape, no byte it would have escaped.
    return StateFileName(name) == fileName ? name : std::string();
}

bool CGameManager::LoadPlayers()
{
    XMLDocument list("");
    last_players_load_result_.clear();
    m_listHeld = false;
    m_generation = 0;

    bool recovered = false;
    host::ReadProblem listProblem = host::ReadProblem::None;
    switch (Norvane::LoadSavedXml(m_usersFile, list, host::kUserFileBound, &listProblem)) {
    case host::UserFileState::Missing:
        // The first run, or a list lost after a crash: state files found
        // there are players all the same.
        recovered = FindPlayersAgain(true);
        break;
    case host::UserFileState::Unreadable:
        // Not damaged, only out of reach for now: it stays in its place
        // and the next save must not replace it.
        last_players_load_result_ = kProfilesCorrupted;
        m_listHeld = true;
        CLog::Instance().Error("The player list " + LogPath(m_usersFile) + " " +
                               host::DescribeReadProblem(listProblem, host::kUserFileBound) +
                               "; it is left as it is and not saved this run");
        FindPlayersAgain(false);
        break;
    case host::UserFileState::TooLarge:
        CLog::Instance().Warning(Norvane::TooLargeRow(m_usersFile));
        last_players_load_result_ = kProfilesCorrupted;
        SetDamagedListAside();
        recovered = FindPlayersAgain(false);
        break;
    case host::UserFileState::Read:
        const XMLElement* profiles = LastChildNamed(*list.GetRootElement(), kProfilesName);
        if (VerifyChecksum(list, kProfilesName) || !profiles) {
            last_players_load_result_ = kProfilesCorrupted;
            SetDamagedListAside();
            recovered = FindPlayersAgain(false);
        } else {
            m_generation = GenerationOf(list);
            LoadProfiles(*profiles);
            recovered = FindUnlistedPlayers();
        }
        break;
    }
    // Players found again, or found beside the list, live in no list until
    // one is written: at once, so that a crash now loses none of them.
    if (recovered && !m_listHeld)
        SaveList();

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

CGameManager::StateRead CGameManager::ReadStateFile(const std::string& path, XMLDocument& state,
                                                   host::ReadProblem* problem)
{
    switch (Norvane::LoadSavedXml(path, state, host::kUserFileBound, problem)) {
    case host::UserFileState::Missing:
        return StateRead::Missing;
    case host::UserFileState::Unreadable:
        return StateRead::Unreadable;
    case host::UserFileState::TooLarge:
        CLog::Instance().Warning(Norvane::TooLargeRow(path));
        return StateRead::Damaged;
    case host::UserFileState::Read:
        break;
    }
    return VerifyChecksum(state, kDataName) ? StateRead::Damaged : StateRead::Loaded;
}

CGameManager::StateRead CGameManager::ReadPlayerFiles(const std::string& name,
                                                      const std::vector<std::string>& sideFiles,
                                                      bool setDamagedStateFileAside, PlayerFiles& files)
{
    const std::string path = StateFilePath(name);
    XMLDocument state("");
    host::ReadProblem stateProblem = host::ReadProblem::None;
    const StateRead read = ReadStateFile(path, state, &stateProblem);
    // Saves may go to the state file: nothing is there, or it holds the newest save.
    const bool stateFileSound = read == StateRead::Loaded;
    bool stateFileFree = read == StateRead::Missing || stateFileSound;
    if (read == StateRead::Damaged && setDamagedStateFileAside) {
        if (IsWorkingLink(path)) {
            CLog::Instance().Error("The damaged state file of player " + Quoted(name) + ", " + LogPath(path) +
                                   ", is a link; it is left as it is and not written this run");
        } else {
            stateFileFree = !Norvane::SetFileAside(path, kDamagedTag).empty();
        }
    }
    const std::int64_t stateGeneration = stateFileSound ? GenerationOf(state) : 0;
    const XMLElement* const stateData = stateFileSound ? LastChildNamed(*state.GetRootElement(), kDataName) : nullptr;
    // Progress in the state file is never traded for a side file that did
    // not grow from it (asked only when there are side files).
    const bool stateHoldsProgress = stateFileSound && !sideFiles.empty() && HoldsProgress(stateData);
    m_generation = std::max(m_generation, stateGeneration);

    struct Side {
        std::string path;
        std::shared_ptr<XMLElement> root;
        std::int64_t generation;
        std::optional<std::int64_t> continues;
    };
    // Side files that may take the state file's place, and those kept beside it.
    std::vector<Side> contenders;
    std::vector<std::string> keptBeside;
    for (const std::string& sidePath : sideFiles) {
        XMLDocument side("");
        host::ReadProblem sideProblem = host::ReadProblem::None;
        const StateRead sideRead = ReadStateFile(sidePath, side, &sideProblem);
        if (sideRead == StateRead::Loaded) {
            Side found{sidePath, side.GetRoot(), GenerationOf(side), CounterOf(side, kContinuesAttribute)};
            m_generation = std::max(m_generation, found.generation);
            if (stateData && SameProgress(*stateData, LastChildNamed(*found.root, kDataName))) {
                // Left by a stop between writing its progress into the state
                // file and removing it: nothing of it is lost.
                if (host::RemoveUserFile(sidePath))
                    CLog::Instance().Info("Player " + Quoted(name) + ": removed " + LogPath(sidePath) +
                                          ", whose progress is the one in " + LogPath(path));
            } else if (!stateHoldsProgress || found.continues == stateGeneration)
                contenders.push_back(std::move(found));
            else
                keptBeside.push_back(sidePath);
        } else if (sideRead == StateRead::Damaged) {
            Norvane::SetFileAside(sidePath, kDamagedTag);
        } else if (sideRead == StateRead::Unreadable) {
            CLog::Instance().Error(LogPath(sidePath) + ", saved beside the state file of player " + Quoted(name) +
                                   ", " + host::DescribeReadProblem(sideProblem, host::kUserFileBound) +
                                   "; it is left as it is");
        }
    }
    // The newest save wins, whatever the files' dates say; on a tie the
    // lowest number, and the other stays.
    std::size_t newest = 0;
    for (std::size_t at = 1; at < contenders.size(); ++at)
        if (contenders[at].generation > contenders[newest].generation)
            newest = at;

    files = PlayerFiles();
    files.stateProblem = stateProblem;
    for (std::size_t at = 0; at < contenders.size(); ++at) {
        if (at == newest)
            continue;
        if (contenders[at].generation == contenders[newest].generation) {
            CLog::Instance().Warning("Player " + Quoted(name) + ": " + LogPath(contenders[at].path) +
                                     " is a save as new as " + LogPath(contenders[newest].path) +
                                     ", which is read; both are kept");
            continue;
        }
        // Older progress: kept aside, never read again in place of the newer.
        CLog::Instance().Warning("Player " + Quoted(name) + ": passed over " + LogPath(contenders[at].path) +
                                 ", an older save than " + LogPath(contenders[newest].path));
        Norvane::SetFileAside(contenders[at].path, kReplacedTag);
    }
    if (!contenders.empty()) {
        const Side& winner = contenders[newest];
        files.root = winner.root;
        files.sideFile = winner.path;
        files.continues = winner.continues;
        if (stateFileSound) {
            CLog::Instance().Warning("Player " + Quoted(name) + ": passed over " + LogPath(path) +
                                     ", an older save than " + LogPath(winner.path));
            // A link stays: the next save writes the progress where it leads.
            if (!IsWorkingLink(path)) {
                stateFileFree = !Norvane::SetFileAside(path, kReplacedTag).empty();
            }
        }
    } else if (stateFileSound) {
        files.root = state.GetRoot();
        files.continues = stateGeneration;
    }
    for (const std::string& kept : keptBeside)
        CLog::Instance().Warning("Player " + Quoted(name) + ": read the progress in " +
                                 LogPath(files.sideFile.empty() ? path : files.sideFile) + "; " +
                                 LogPath(kept) + ", saved beside it from other progress, is kept as it is");
    files.stateFileHeld = !stateFileFree;
    if (files.stateFileHeld && !files.sideFile.empty())
        CLog::Instance().Warning("Player " + Quoted(name) + ": " + LogPath(path) +
                                 " cannot be read; read the progress saved beside it in " + LogPath(files.sideFile));
    return read;
}

SPlayer* CGameManager::PlayerOf(const std::string& name, const PlayerFiles& files)
{
    SPlayer* player = NewPlayer(name);
    if (files.root) {
        if (const XMLElement* data = LastChildNamed(*files.root, kDataName)) {
            player->gameState.LoadFromElement(*data);
            player->LoadPreferences(*data);
        }
    }
    SavePlan& plan = m_saves[player];
    plan.stateFileHeld = files.stateFileHeld;
    plan.sideFile = files.sideFile;
    plan.continues = files.continues;
    plan.savedContent = SavedContent(*player);
    return player;
}

SPlayer* CGameManager::ReadPlayer(const std::string& name, const SideFileIndex& sideFiles, bool listed)
{
    static const std::vector<std::string> kNone;
    const auto side = sideFiles.find(Norvane::LowerCaseAscii(StateFileName(name)));
    PlayerFiles files;
    const StateRead read = ReadPlayerFiles(name, side == sideFiles.end() ? kNone : side->second, listed, files);
    if (listed && !files.root)
        last_players_load_result_ = kProfileCorrupted + name;
    if (read == StateRead::Unreadable) {
        // Not missing, only out of reach for now: the player stays, and the
        // file is neither set aside nor written over.
        CLog::Instance().Error("The state file of player " + Quoted(name) + " (" + LogPath(StateFilePath(name)) +
                               ") " +
                               host::DescribeReadProblem(files.stateProblem, host::kUserFileBound) +
                               "; it is left as it is and not written this run");
        return PlayerOf(name, files);
    }
    if (files.root)
        return PlayerOf(name, files);
    if (read == StateRead::Missing && listed)
        CLog::Instance().Warning("The state file of player " + Quoted(name) + " (" + LogPath(StateFilePath(name)) +
                                 ") is missing; the player is left out");
    return nullptr;
}

bool CGameManager::FindPlayersAgain(bool quietWhenNone)
{
    m_players.clear();
    m_saves.clear();
    m_currentPlayer = nullptr;
    // One listing serves every player: names and side files alike.
    const std::string folder = host::ResolvePath(m_playersFolder);
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(folder, entries);
    const SideFileIndex sideFiles = IndexSideFiles(folder, entries);
    std::unordered_set<std::string> foundNames;
    for (const host::DirectoryEntry& entry : entries) {
        // A side file names its player too: the state file may be gone.
        const std::size_t mark = SideFileMarkAt(entry.name);
        const std::string name = PlayerNameOfStateFile(entry.name.substr(0, mark));
        if (name.empty() || HoldsControlCharacter(name) || !foundNames.insert(Norvane::LowerCaseAscii(name)).second)
            continue;
        if (SPlayer* player = ReadPlayer(name, sideFiles, false))
            m_players.push_back(player);
    }
    if (m_players.empty() && quietWhenNone)
        return false;
    CLog::Instance().Warning(std::to_string(m_players.size()) + (m_players.size() == 1 ? " player" : " players") +
                             " found again by their files in " + LogPath(m_playersFolder) + "; none is current");
    return !m_players.empty();
}

bool CGameManager::FindUnlistedPlayers()
{
    // Only state files proper: a side file or a set-aside copy is no
    // player, and a deleted player's files are gone or set aside.
    const std::string folder = host::ResolvePath(m_playersFolder);
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(folder, entries);
    const SideFileIndex sideFiles = IndexSideFiles(folder, entries);
    bool found = false;
    for (const host::DirectoryEntry& entry : entries) {
        const std::string name = PlayerNameOfStateFile(entry.name);
        if (name.empty() || HoldsControlCharacter(name) || FindExactly(name))
            continue;
        const std::string path = StateFilePath(name);
        XMLDocument state("");
        if (ReadStateFile(path, state) != StateRead::Loaded)
            continue;
        if (const SPlayer* listed = GetPlayer(name)) {
            CLog::Instance().Warning("The state file " + LogPath(path) + " is not listed in " + LogPath(m_usersFile) +
                                     " and is left out: its player's name differs from " + Quoted(listed->name) +
                                     " only in letter case");
            continue;
        }
        if (SPlayer* player = ReadPlayer(name, sideFiles, false)) {
            m_players.push_back(player);
            found = true;
            CLog::Instance().Warning("Player " + Quoted(name) + " found by its state file " + LogPath(path) +
                                     ", which the player list " + LogPath(m_usersFile) + " lacks; it is listed now");
        }
    }
    return found;
}

std::vector<KeptSave> CGameManager::SavesKeptIn(const std::string& dataFolder)
{
    // As LoadPlayers would take them: the sound state files, read only,
    // nothing set aside and no row written.
    std::vector<KeptSave> saves;
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(host::ResolvePath(dataFolder + kPlayersFolder), entries);
    for (const host::DirectoryEntry& entry : entries) {
        const std::string name = PlayerNameOfStateFile(entry.name);
        if (name.empty() || HoldsControlCharacter(name))
            continue;
        const std::string file = kPlayersFolder + entry.name;
        XMLDocument state("");
        if (Norvane::LoadSavedXml(dataFolder + file, state) != host::UserFileState::Read ||
            VerifyChecksum(state, kDataName))
            continue;
        saves.push_back({name, file, GenerationOf(state)});
    }
    return saves;
}

void CGameManager::LoadProfiles(const XMLElement& profiles)
{
    m_players.clear();
    m_saves.clear();
    m_currentPlayer = nullptr;
    const XMLDocument::XMLAttribute* current = profiles.GetAttribute(kCurrentPlayerAttribute);
    std::string currentName = current ? current->value : std::string();
    const SideFileIndex sideFiles = SideFilesIn(host::ResolvePath(m_playersFolder));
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
        if (SPlayer* player = ReadPlayer(name, sideFiles, true)) {
            m_players.push_back(player);
            loadedNames.insert(std::move(foldedName));
        } else if (name == currentName) {
            currentName.clear();
        }
    }
    if (!currentName.empty())
        SetCurrPlayer(currentName, true);
}

bool CGameManager::SaveList()
{
    if (m_listHeld)
        return false;
    XMLDocument list("Players");
    list.GetRootElement()->AddAttribute(kGenerationAttribute, std::to_string(m_generation));
    auto profiles = std::make_shared<XMLElement>(kProfilesName);
    if (m_currentPlayer)
        profiles->AddAttribute(kCurrentPlayerAttribute, m_currentPlayer->name);
    for (const SPlayer* player : m_players) {
        auto entry = std::make_shared<XMLElement>(kPlayerName);
        entry->AddAttribute(kNameAttribute, player->name);
        profiles->AddElement(entry);
    }
    auto checksum = std::make_shared<XMLElement>(kChecksumName);
    checksum->AddAttribute(kValueAttribute, ComputeChecksum(profiles.get()));
    list.GetRootElement()->AddElement(profiles);
    list.GetRootElement()->AddElement(checksum);
    return list.Save(m_usersFile);
}

void CGameManager::NextGeneration()
{
    if (m_generation < std::numeric_limits<std::int64_t>::max())
        ++m_generation;
}

bool CGameManager::SaveState(SPlayer* player)
{
    SavePlan& plan = m_saves[player];
    XMLDocument state("GameState");
    XMLElement& root = *state.GetRootElement();
    player->gameState.SaveToElement(root);
    player->SavePreferences(root);
    // What is compared with the last save: the same text SavedContent gives,
    // taken before the save counter and the checksum are added.
    const std::string content = root.GetString("");
    // Unchanged progress keeps the counter of the save that holds it, so a
    // save kept in another folder that went further stays the later one.
    const bool unchanged = plan.sideFile.empty() && plan.continues && content == plan.savedContent;
    const std::int64_t generation = unchanged ? *plan.continues : m_generation;
    root.AddAttribute(kGenerationAttribute, std::to_string(generation));
    auto checksum = std::make_shared<XMLElement>(kChecksumName);
    checksum->AddAttribute(kValueAttribute, ComputeChecksum(LastChildNamed(root, kDataName)));
    root.AddElement(checksum);

    const std::string& path = player->gameState.GetPath();
    std::string why = LogPath(path) + " cannot be read";
    if (!plan.stateFileHeld) {
        // Through a working link to where it leads; rows name that file.
        const std::string target = host::UserFileWriteTarget(path);
        if (!target.empty() && state.Save(target)) {
            // The progress read or saved beside it lives in the state file now.
            if (!plan.sideFile.empty())
                host::RemoveUserFile(plan.sideFile);
            plan.sideFile.clear();
            plan.continues = generation;
            plan.savedContent = content;
            return true;
        }
        why = LogPath(target.empty() ? path : target) + " could not be written";
    }
    // Nothing new to keep: no side file.
    if (plan.sideFile.empty() && content == plan.savedContent)
        return true;
    if (!SaveBeside(player, state, why))
        return false;
    plan.savedContent = content;
    return true;
}

bool CGameManager::SaveBeside(SPlayer* player, XMLDocument& state, const std::string& why)
{
    SavePlan& plan = m_saves[player];
    if (plan.sideFile.empty()) {
        // Beside the state file, under the first free number, kept for the
        // rest of the run and read at the next start.
        plan.sideFile = host::FreeAsideName(player->gameState.GetPath(), kSideFileTag);
        if (plan.sideFile.empty()) {
            CLog::Instance().Error("Player " + Quoted(player->name) + ": " + why +
                                   ", and no name beside it is free for the progress; it is not saved");
            return false;
        }
        CLog::Instance().Warning("Player " + Quoted(player->name) + ": " + why + ", so the progress is saved to " +
                                 LogPath(plan.sideFile));
    }
    if (plan.continues)
        state.GetRootElement()->AddAttribute(kContinuesAttribute, std::to_string(*plan.continues));
    return state.Save(plan.sideFile);
}

bool CGameManager::SavePlayers()
{
    // Each save is newer than every file read or written before it.
    NextGeneration();
    bool written = true;
    for (SPlayer* player : m_players)
        if (!SaveState(player))
            written = false;
    return SaveList() && written;
}

bool CGameManager::SetCurrPlayer(const std::string& name, bool quiet)
{
    m_currentPlayer = name.empty() ? nullptr : FindExactly(name);
    SPlayer* player = m_currentPlayer;
    if (!player) {
        if (!name.empty())
            CLog::Instance().Warning("SetCurrPlayer: there is no player named " + Quoted(name) +
                                     "; no player is current");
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
        CLog::Instance().Warning("Player name refused: it holds a control character: " + Quoted(name));
        return false;
    }
    // A player the list cannot name would be gone at the next start.
    if (m_listHeld) {
        CLog::Instance().Warning("Player not made: " + Quoted(name) + " could not be listed, as the player list " +
                                 LogPath(m_usersFile) + " is not saved this run");
        return false;
    }
    std::vector<std::string> setAside;
    if (!SetAsideFilesOfNewPlayer(name, setAside))
        return false;

    SPlayer* player = NewPlayer(name);
    Norvane::CApplication* app = Application();
    player->preferences.fullscreen = app ? app->IsFullScreen() : true;
    player->preferences.musicVolume = GetMusicVolume();
    player->preferences.soundVolume = GetSoundVolume();
    player->preferences.customCursor = GetShowCustomCursor();
    m_players.push_back(player);
    // On disk at once: a player only in memory would be lost to a kill.
    NextGeneration();
    const bool stateWritten = SaveState(player);
    if (stateWritten && SaveList())
        return true;
    // A player the next start would not find is not made, and the files
    // left under its name are as they were.
    if (stateWritten) {
        const SavePlan& plan = m_saves[player];
        host::RemoveUserFile(plan.sideFile.empty() ? player->gameState.GetPath() : plan.sideFile);
    }
    m_players.pop_back();
    m_saves.erase(player);
    PutBackFilesSetAside(setAside);
    CLog::Instance().Error("Player not made: " + Quoted(name) + " could not be written to " +
                           LogPath(m_playersFolder));
    return false;
}

bool CGameManager::SetAsideFilesOfNewPlayer(const std::string& name, std::vector<std::string>& setAside)
{
    // Files left there belong to no listed player (one of a damaged list,
    // say): they are kept aside, and the new player starts without
    // progress. One that cannot be read may be anyone's, and so may what a
    // link leads to: it stays, and so does the name.
    std::vector<std::pair<std::string, const char*>> left;  // (path, what it is)
    const std::string path = StateFilePath(name);
    if (!host::NothingAt(path))
        left.emplace_back(path, "the state file");
    const SideFileIndex sideFiles = SideFilesIn(host::ResolvePath(m_playersFolder));
    const auto side = sideFiles.find(Norvane::LowerCaseAscii(StateFileName(name)));
    if (side != sideFiles.end())
        for (const std::string& sidePath : side->second)
            left.emplace_back(sidePath, "a side file");
    for (const auto& file : left) {
        const char* refusal = host::UserFileWriteTarget(file.first).empty() ? " is there but cannot be read"
                              : IsWorkingLink(file.first)                   ? " is a link"
                                                                            : nullptr;
        if (refusal) {
            CLog::Instance().Error("Player not made: " + std::string(file.second) + " of " + Quoted(name) + ", " +
                                   LogPath(file.first) + refusal + "; it is left as it is");
            return false;
        }
    }
    for (const auto& file : left) {
        const std::string aside = Norvane::SetFileAside(file.first, kReplacedTag);
        if (aside.empty()) {
            PutBackFilesSetAside(setAside);
            setAside.clear();
            return false;
        }
        setAside.push_back(aside);
    }
    return true;
}

void CGameManager::PutBackFilesSetAside(const std::vector<std::string>& setAside)
{
    for (auto aside = setAside.rbegin(); aside != setAside.rend(); ++aside) {
        // "<name>.old-<n>": the name it had is all before the last dot.
        const std::string original = aside->substr(0, aside->rfind('.'));
        if (host::RenameWithoutReplacing(*aside, original) == host::RenameOutcome::Renamed)
            CLog::Instance().Warning("Put back " + LogPath(*aside) + " as " + LogPath(original));
        else
            CLog::Instance().Error("Could not put back " + LogPath(*aside) + " as " + LogPath(original));
    }
}

bool CGameManager::DeletePlayer(const std::string& name)
{
    SPlayer* player = FindExactly(name);
    if (!player)
        return false;
    // The list must never name a player whose files are gone, and a player
    // gone from the menu must be gone at the next start: the list without
    // it is written first, and when it cannot be, nothing changes.
    const auto place = std::find(m_players.begin(), m_players.end(), player);
    const std::ptrdiff_t index = place - m_players.begin();
    m_players.erase(place);
    SPlayer* const current = m_currentPlayer;
    if (current == player)
        m_currentPlayer = m_players.empty() ? nullptr : m_players.front();
    if (!SaveList()) {
        m_players.insert(m_players.begin() + index, player);
        m_currentPlayer = current;
        CLog::Instance().Error("Player not deleted: " + Quoted(name) + " could not be taken off the player list " +
                               LogPath(m_usersFile) + (m_listHeld ? ", which is not saved this run" : "") +
                               "; the player stays");
        return false;
    }
    // Settings are applied once the change stands.
    if (current == player)
        SetCurrPlayer(m_currentPlayer ? m_currentPlayer->name : std::string(), false);
    RemovePlayerFiles(*player);
    m_saves.erase(player);
    return true;
}

void CGameManager::RemovePlayerFiles(const SPlayer& player)
{
    // Everything of the player: the state file (a link itself, never what
    // it leads to), every side file and every copy of one set aside; what
    // cannot be removed is set aside, so that no later search finds the
    // player again.
    std::vector<std::string> files{player.gameState.GetPath()};
    std::string folder = host::ResolvePath(m_playersFolder);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::vector<host::DirectoryEntry> entries;
    host::ListDirectory(folder, entries);
    const std::string stateFile = Norvane::LowerCaseAscii(StateFileName(player.name));
    for (const host::DirectoryEntry& entry : entries) {
        std::string name = entry.name;
        // "<state file>.new-2.old-1" and the like: cut the later tags off.
        for (std::size_t dot = name.rfind('.'); SideFileMarkAt(name) == std::string::npos && dot != std::string::npos &&
                                                dot > stateFile.size();
             dot = name.rfind('.'))
            name.erase(dot);
        const std::size_t mark = SideFileMarkAt(name);
        if (mark != std::string::npos && Norvane::LowerCaseAscii(name.substr(0, mark)) == stateFile)
            files.push_back(folder + "/" + entry.name);
    }
    for (const std::string& file : files)
        if (!host::RemoveUserFile(file))
            Norvane::SetFileAside(file, kDeletedTag);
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
