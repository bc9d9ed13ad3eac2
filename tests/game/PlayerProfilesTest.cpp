// Player profiles on disk: the list file and the state files with their
// checksums, player names and the file names made from them, damaged files
// set aside, and the defaults without a current player.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "game/PlayerProfilesFixture.h"
#include "src/Base/GameManager.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"

namespace fs = std::filesystem;

namespace {

using playerfiles::HeldToPermissionBits;
using playerfiles::PlayerProfilesTest;

TEST(Checksum, SumsSignedBytesAndTakes256OffAboveIt)
{
    struct Case {
        std::string text;
        std::int32_t sum;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 38},                        // 97, 195, 294 - 256
        {"\x7F\x7F\x02", 256},              // exactly 256 stays
        {"\x7F\x7F\x02\x01", 1},            // 257 - 256
        {"\xC3\xA9", -148},                 // bytes above 0x7F subtract: -61, -87
        {std::string("a\0b", 3), 195},      // a NUL byte adds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sum, CGameManager::ComputeChecksum(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(-1, CGameManager::ComputeChecksum(static_cast<const CGameManager::XMLElement*>(nullptr)));
}

TEST(Checksum, WrapsToThirtyTwoBitsBelowTheirRange)
{
    // 2^24 + 1 bytes of -128 reach -2^31 - 128, which wraps.
    const std::string text((1u << 24) + 1, '\x80');
    EXPECT_EQ(2147483520, CGameManager::ComputeChecksum(text));
}

TEST(Checksum, CoversTheElementAsTheWriterWritesIt)
{
    CGameManager::XMLElement element("Profiles");
    element.AddAttribute("CurrentPlayer", "Ann & Bob");
    auto player = std::make_shared<CGameManager::XMLElement>("Player");
    player->AddAttribute("Name", "x");
    element.AddElement(player);
    EXPECT_EQ(CGameManager::ComputeChecksum(element.GetString("")), CGameManager::ComputeChecksum(&element));
}

// Edits of a saved state file by hand and whether the file still passes.
struct EditCase {
    const char* name;
    const char* from;  // replaced once in the file
    const char* to;
    bool damaged;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class StateFileEdit : public PlayerProfilesTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(StateFileEdit, FailsExactlyWhenTheCheckedElementChanged)
{
    SaveTwoPlayers();
    std::string bytes = FileContents(StateFile("Anna"));
    const std::string::size_type at = bytes.find(GetParam().from);
    ASSERT_NE(std::string::npos, at) << bytes;
    bytes.replace(at, std::string(GetParam().from).size(), GetParam().to);
    Write(StateFile("Anna"), bytes);

    Norvane::XMLDocument document("");
    document.Load(StateFile("Anna").string());
    EXPECT_EQ(GetParam().damaged, CGameManager::VerifyChecksum(document, "Data")) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, StateFileEdit,
    ::testing::Values(EditCase{"Unchanged", "<Data>", "<Data>", false},
                      EditCase{"IndentationOnly", "\r\n        <Tags>", "\r\n  <Tags>", false},
                      EditCase{"LineBreaksOnly", "\r\n    <Data>", "<Data>", false},
                      EditCase{"BlanksBetweenAttributes", "Name=\"door\" Value", "Name=\"door\"    Value", false},
                      EditCase{"StateName", "Name=\"door\"", "Name=\"doors\"", true},
                      EditCase{"StateValue", "Value=\"open\"", "Value=\"shut\"", true},
                      EditCase{"Structure", "<Tags>", "<Tags><Extra/>", true},
                      EditCase{"TrailingLetters", "<Checksum Value=\"", "<Checksum Value=\"38abc", true},
                      EditCase{"NotANumber", "<Checksum Value=\"", "<Checksum Value=\"x", true},
                      EditCase{"PlusSign", "<Checksum Value=\"", "<Checksum Value=\"+", true},
                      EditCase{"NoChecksumElement", "<Checksum Value=", "<Other Value=", true},
                      EditCase{"NotXml", "</GameState>", "</Game", true}));

TEST_F(PlayerProfilesTest, ADocumentWithoutTheElementAndChecksumPassesAndSoDoesAMissingFile)
{
    Write(PlayersFolder() / "empty.xml", "<GameState>\r\n    <Other/>\r\n</GameState>");
    Norvane::XMLDocument empty("");
    empty.Load((PlayersFolder() / "empty.xml").string());
    EXPECT_FALSE(CGameManager::VerifyChecksum(empty, "Data"));

    Norvane::XMLDocument missing("");
    missing.Load((PlayersFolder() / "absent.xml").string());
    EXPECT_EQ(2, missing.GetErrorId());
    EXPECT_FALSE(CGameManager::VerifyChecksum(missing, "Data"));
}

TEST_F(PlayerProfilesTest, TheElementCheckedIsTheElementLoaded)
{
    SaveTwoPlayers();
    // A forged first "Data" before the one the checksum covers.
    std::string bytes = FileContents(StateFile("Anna"));
    const std::string forged = "\r\n    <Data><Tags><Tag Name=\"Default\"><State Name=\"door\" "
                               "Value=\"forged\"/></Tag></Tags></Data>";
    bytes.insert(bytes.find('>', bytes.find("<GameState")) + 1, forged);
    Write(StateFile("Anna"), bytes);

    auto manager = Load();
    ASSERT_NE(nullptr, manager->GetPlayer("Anna"));
    EXPECT_EQ("open", manager->GetPlayer("Anna")->gameState.GetState("door").Get(0));
}

TEST_F(PlayerProfilesTest, PlayersProgressAndSettingsComeBackFromTheirFiles)
{
    SaveTwoPlayers();
    auto manager = Load();
    EXPECT_EQ("", manager->last_players_load_result_);
    ASSERT_EQ(2, manager->GetProfilesCount());
    EXPECT_EQ("Anna", manager->GetPlayers()[0]->name);
    EXPECT_EQ("Bob", manager->GetLastPlayer()->name);
    ASSERT_NE(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ("Bob", manager->GetCurrPlayer()->name);
    EXPECT_FLOAT_EQ(0.25f, manager->GetMusicVolume());
    EXPECT_FALSE(manager->GetShowCustomCursor());
    EXPECT_EQ(Norvane::CURSOR_MODE_SYSTEM_CUSTOM, m_app->GetCursorMode());
    EXPECT_EQ("open", manager->GetPlayer("anna")->gameState.GetState("door").Get(0));
    EXPECT_EQ("key", manager->GetPlayer("BOB")->gameState.GetState("found", "Level1").Get(0));
    EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "Bob_state.xml", "users.xml"}), Files());
}

// Scripts keep any text in a player's progress: whatever bytes a value or
// a state's name holds, the profile loads again and gives them back (all
// but NUL bytes, which XML cannot hold).
TEST_F(PlayerProfilesTest, ProgressHoldingAnyBytesComesBackIntact)
{
    const std::vector<std::string> texts = {
        "line one\r\nline two",  // a text read from a file with CR LF ends
        "a\rb",
        "a\nb",
        "a\tb",
        "  spaced   out  ",
        std::string("nul\0inside", 11),  // comes back as "nulinside"
        "bell\x07 and escape\x1B",
        "<&>\"'",
        "\xC3\xA9\xE5\x90\x8D",  // UTF-8
        "\xFF\xFE",                // not UTF-8
    };
    // One player per text, so that a damaged file names the text.
    auto playerName = [](std::size_t i) { return "Player " + std::to_string(i); };
    {
        auto manager = Load();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_TRUE(manager->AddPlayer(playerName(i)));
            Norvane::CGameState& state = manager->GetPlayer(playerName(i))->gameState;
            state.SetState("value", texts[i]);
            state.SetState(texts[i], "name");
        }
        manager->SavePlayers();
    }
    auto manager = Load();
    EXPECT_EQ("", manager->last_players_load_result_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Norvane::SPlayer* player = manager->GetPlayer(playerName(i));
        ASSERT_NE(nullptr, player) << i;
        ASSERT_TRUE(player->gameState.HasState("value")) << i;
        std::string kept = texts[i];
        kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
        EXPECT_EQ(kept, const_cast<Norvane::SPlayer*>(player)->gameState.GetState("value").Get(0)) << i;
        EXPECT_TRUE(player->gameState.HasState(kept)) << i;
    }
}

// A list edited by hand may name one player twice, or two whose names
// differ only in ASCII letter case: only the first is loaded. Other bytes
// are compared as they are.
TEST_F(PlayerProfilesTest, AListedNameEqualToAnEarlierOneIgnoringLetterCaseIsSkipped)
{
    SaveTwoPlayers();
    const std::string state = FileContents(StateFile("Anna"));
    const std::vector<std::string> listed = {"Anna", "anna", "", "\xC3\x89ve", "\xC3\xA9ve", "ANNA", "Bob", "Anna"};
    Norvane::XMLDocument list("Players");
    auto profiles = std::make_shared<CGameManager::XMLElement>("Profiles");
    for (const std::string& name : listed) {
        auto entry = std::make_shared<CGameManager::XMLElement>("Player");
        entry->AddAttribute("Name", name);
        profiles->AddElement(entry);
        if (!name.empty())
            Write(PlayersFolder() / CGameManager::StateFileName(name), state);
    }
    auto checksum = std::make_shared<CGameManager::XMLElement>("Checksum");
    checksum->AddAttribute("Value", CGameManager::ComputeChecksum(profiles.get()));
    list.GetRootElement()->AddElement(profiles);
    list.GetRootElement()->AddElement(checksum);
    ASSERT_TRUE(list.Save(UsersFile().string()));

    auto manager = Load();
    std::vector<std::string> loaded;
    for (const Norvane::SPlayer* player : manager->GetPlayers())
        loaded.push_back(player->name);
    EXPECT_EQ((std::vector<std::string>{"Anna", "\xC3\x89ve", "\xC3\xA9ve", "Bob"}), loaded);
    EXPECT_NE(std::string::npos, m_log.Text().find("Player list entry skipped: \"ANNA\"")) << m_log.Text();
}

TEST_F(PlayerProfilesTest, NamesThatAreEmptyOrDifferOnlyInLetterCaseAreRefused)
{
    SaveTwoPlayers();
    auto manager = Load();
    EXPECT_FALSE(manager->AddPlayer(""));
    EXPECT_FALSE(manager->AddPlayer("anna"));
    EXPECT_FALSE(manager->AddPlayer("BOB"));
    EXPECT_TRUE(manager->AddPlayer("Anna2"));
    manager->SavePlayers();

    auto again = Load();
    EXPECT_EQ(3, again->GetProfilesCount());
    EXPECT_EQ("open", again->GetPlayer("Anna")->gameState.GetState("door").Get(0)) << "Anna's progress kept";
}

TEST_F(PlayerProfilesTest, SetCurrPlayerAndDeletePlayerNeedTheExactName)
{
    SaveTwoPlayers();
    auto manager = Load();
    manager->SetCurrPlayer("anna", true);
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_FALSE(manager->DeletePlayer("anna"));
    manager->SetCurrPlayer("Anna", true);
    ASSERT_NE(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ("Anna", manager->GetCurrPlayer()->name);
}

// A script that names no player (a slip of letter case, say) clears the
// current player, and the log says why.
TEST_F(PlayerProfilesTest, MakingCurrentANameNoPlayerHasLeavesAWarningRow)
{
    SaveTwoPlayers();
    auto manager = Load();
    manager->SetCurrPlayer("bob", true);
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_NE(std::string::npos, m_log.Text().find("SetCurrPlayer: there is no player named \"bob\"")) << m_log.Text();
}

TEST(StateFileName, KeepsPlainNamesAndEncodesEveryOtherByte)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Anna", "Anna_state.xml"},
        {"Anna Maria_2-b", "Anna Maria_2-b_state.xml"},
        {"a/b", "a%2Fb_state.xml"},
        {"..\\x", "%2E%2E%5Cx_state.xml"},
        {"..", "%2E%2E_state.xml"},
        {"100%", "100%25_state.xml"},
        {"Zo\xC3\xAB", "Zo%C3%AB_state.xml"},
        {"a:b*c?", "a%3Ab%2Ac%3F_state.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.file, CGameManager::StateFileName(c.name)) << c.name;
}

TEST(StateFileName, LongNamesAreCutButStayApart)
{
    const std::string stem(300, 'x');
    const std::string first = CGameManager::StateFileName(stem + "1");
    const std::string second = CGameManager::StateFileName(stem + "2");
    EXPECT_NE(first, second);
    EXPECT_LE(first.size(), 200u + std::string("_state.xml").size());
    EXPECT_EQ(std::string::npos, first.find('/'));

    // A cut never splits an escape.
    for (std::size_t length = 60; length < 70; ++length) {
        std::string encoded = CGameManager::StateFileName(std::string(length, '/'));
        encoded = encoded.substr(0, std::min(encoded.find('~'), encoded.find('_')));
        EXPECT_EQ(0u, encoded.size() % 3) << encoded;
    }
}

// A damaged list is rebuilt from the state files' names: each name comes
// back only from the one file name that was made for it.
TEST(StateFileName, NamesComeBackFromTheFileNamesMadeForThem)
{
    for (const std::string name : {"Anna", "Anna Maria_2-b", "a/b", "..", "100%", "Zo\xC3\xAB", "\xFF\xFE"})
        EXPECT_EQ(name, CGameManager::PlayerNameOfStateFile(CGameManager::StateFileName(name))) << name;

    const std::string notMadeForAName[] = {
        "%41nna_state.xml",                                   // an escape of a kept letter
        "%2e%2e_state.xml",                                   // lower-case hexadecimal
        "a%2_state.xml", "a%zz_state.xml", "a%_state.xml",   // broken escapes
        "a/b_state.xml",                                      // a byte that is always escaped
        "_state.xml", "Anna_state.xml.new-1", "Anna_state.xml.corrupt-1", "users.xml", "Anna.xml",
        CGameManager::StateFileName(std::string(300, 'x')),  // cut, with a hash
    };
    for (const std::string& file : notMadeForAName)
        EXPECT_EQ("", CGameManager::PlayerNameOfStateFile(file)) << file;
}

TEST_F(PlayerProfilesTest, NamesNeverReachOutsideThePlayersFolder)
{
    auto manager = Load();
    for (const char* name : {"../escape", "..\\..\\escape", "/tmp/escape", "."})
        ASSERT_TRUE(manager->AddPlayer(name)) << name;
    manager->SavePlayers();

    EXPECT_EQ((std::vector<std::string>{"%2E%2E%2Fescape_state.xml", "%2E%2E%5C%2E%2E%5Cescape_state.xml",
                                        "%2E_state.xml", "%2Ftmp%2Fescape_state.xml", "users.xml"}),
              Files());
    auto again = Load();
    EXPECT_EQ(4, again->GetProfilesCount());
    EXPECT_EQ("", again->last_players_load_result_);
}

TEST_F(PlayerProfilesTest, ADamagedStateFileIsSetAsideWithItsBytes)
{
    SaveTwoPlayers();
    std::string bytes = FileContents(StateFile("Bob"));
    bytes[bytes.find("key")] = 'K';
    Write(StateFile("Bob"), bytes);

    auto manager = Load();
    EXPECT_EQ("profile corrupted:Bob", manager->last_players_load_result_);
    EXPECT_EQ(1, manager->GetProfilesCount());
    EXPECT_EQ(nullptr, manager->GetCurrPlayer()) << "Bob was current";
    EXPECT_FLOAT_EQ(0.5f, manager->GetMusicVolume());
    EXPECT_FALSE(fs::exists(StateFile("Bob")));
    EXPECT_EQ(bytes, FileContents(PlayersFolder() / "Bob_state.xml.corrupt-1"));

    // Saving drops Bob from the list; the set-aside copy stays.
    manager->SavePlayers();
    EXPECT_EQ(bytes, FileContents(PlayersFolder() / "Bob_state.xml.corrupt-1"));
    EXPECT_EQ("", Load()->last_players_load_result_);
}

TEST_F(PlayerProfilesTest, ADamagedListIsStillOnDiskAfterTheNextSave)
{
    SaveTwoPlayers();
    std::string bytes = FileContents(UsersFile());
    bytes.replace(bytes.find("Bob"), 3, "Bib");
    Write(UsersFile(), bytes);

    auto manager = Load();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_EQ(2, manager->GetProfilesCount()) << "found again by their state files";
    ASSERT_TRUE(manager->AddPlayer("Cid"));
    manager->SavePlayers();
    EXPECT_EQ(bytes, FileContents(PlayersFolder() / "users.xml.corrupt-1"));

    // A second damaged list goes beside the first.
    Write(UsersFile(), "not xml at all");
    EXPECT_EQ("profiles list corrupted", Load()->last_players_load_result_);
    EXPECT_EQ(bytes, FileContents(PlayersFolder() / "users.xml.corrupt-1"));
    EXPECT_EQ("not xml at all", FileContents(PlayersFolder() / "users.xml.corrupt-2"));
}

// Every name a damaged file could be set aside as already taken: the file
// stays where it is, and nothing the game saves later replaces it.
struct HeldFileCase {
    const char* name;
    bool list;  // the list is damaged, else Bob's state file
};

void PrintTo(const HeldFileCase& c, std::ostream* out) { *out << c.name; }

class DamagedFileThatCannotBeSetAside : public PlayerProfilesTest, public ::testing::WithParamInterface<HeldFileCase>
{
};

TEST_P(DamagedFileThatCannotBeSetAside, IsNeverWrittenOver)
{
    SaveTwoPlayers();
    const fs::path damaged = GetParam().list ? UsersFile() : StateFile("Bob");
    std::string bytes = FileContents(damaged);
    bytes.replace(bytes.find("<Checksum Value=\""), 17, "<Checksum Value=\"1");
    Write(damaged, bytes);
    for (int number = 1; number < 1000; ++number)
        Write(damaged.string() + ".corrupt-" + std::to_string(number), "");

    auto manager = Load();
    ASSERT_NE(std::string::npos, m_log.Text().find("Could not set aside")) << m_log.Text();
    // While the list is not saved, no player can be made who would be gone.
    ASSERT_EQ(!GetParam().list, manager->AddPlayer("Cid"));
    manager->SavePlayers();
    manager->DeletePlayer("Cid");
    manager.reset();
    EXPECT_EQ(bytes, FileContents(damaged));
    if (GetParam().list)
        EXPECT_NE(std::string::npos, m_log.Text().find("The player list is not saved this run")) << m_log.Text();
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileThatCannotBeSetAside,
                         ::testing::Values(HeldFileCase{"TheList", true}, HeldFileCase{"AStateFile", false}));

// A state file that is there but cannot be opened is no missing file: its
// player stays listed (and current), the file is reported and left as it
// is, and no save writes a fresh state over it.
struct UnreadableCase {
    const char* name;
    bool folderInItsPlace;  // else a file without read permission
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableStateFile : public HeldToPermissionBits, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(UnreadableStateFile, KeepsItsPlayerAndIsLeftAsItIs)
{
    SaveTwoPlayers();
    const std::string bytes = FileContents(StateFile("Bob"));
    if (GetParam().folderInItsPlace) {
        fs::remove(StateFile("Bob"));
        fs::create_directory(StateFile("Bob"));
    } else {
        fs::permissions(StateFile("Bob"), fs::perms::none);
    }

    auto manager = Load();
    EXPECT_EQ(2, manager->GetProfilesCount());
    ASSERT_NE(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ("Bob", manager->GetCurrPlayer()->name);
    EXPECT_NE(std::string::npos, m_log.Text().find("The state file of player \"Bob\"")) << m_log.Text();
    manager->SavePlayers();
    manager.reset();

    if (GetParam().folderInItsPlace) {
        EXPECT_TRUE(fs::is_directory(StateFile("Bob")));
        fs::remove(StateFile("Bob"));
        Write(StateFile("Bob"), bytes);
    } else {
        fs::permissions(StateFile("Bob"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(bytes, FileContents(StateFile("Bob")));
    }
    // Bob made no progress: nothing was saved beside his file.
    EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "Bob_state.xml", "users.xml"}), Files());

    // Readable again: his progress is there as it was.
    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(2, again->GetProfilesCount());
    ASSERT_NE(nullptr, again->GetCurrPlayer());
    EXPECT_EQ("Bob", again->GetCurrPlayer()->name);
    EXPECT_TRUE(again->GetCurrPlayer()->gameState.HasState("found", "Level1"));
    EXPECT_EQ(std::string::npos, m_log.Text().find("passed over")) << m_log.Text();
    again->SavePlayers();
    EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "Bob_state.xml", "users.xml"}), Files());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStateFile,
                         ::testing::Values(UnreadableCase{"AFolderInItsPlace", true},
                                           UnreadableCase{"NoReadPermission", false}));

TEST_F(PlayerProfilesTest, AListWithoutProfilesCountsAsDamaged)
{
    Write(UsersFile(), "<Players>\r\n    <Checksum Value=\"-1\"/>\r\n</Players>");
    auto manager = Load();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_TRUE(fs::exists(PlayersFolder() / "users.xml.corrupt-1"));
}

TEST_F(PlayerProfilesTest, AStaleStateFileIsKeptAsideWhenANewPlayerTakesTheName)
{
    SaveTwoPlayers();
    const std::string annasProgress = FileContents(StateFile("Anna"));
    Load()->DeletePlayer("Anna");
    auto manager = Load();
    // Put there after the start, listed nowhere: at the start it would be
    // found as the player Anna.
    Write(StateFile("Anna"), annasProgress);
    ASSERT_TRUE(manager->AddPlayer("anna"));
    EXPECT_FALSE(manager->GetPlayer("anna")->gameState.HasState("door")) << "a new player starts without progress";
    manager->SavePlayers();
    EXPECT_EQ(annasProgress, FileContents(PlayersFolder() / "Anna_state.xml.old-1"));
}

TEST_F(PlayerProfilesTest, DeletingAPlayerRemovesItsFileAndSavesTheListAtOnce)
{
    SaveTwoPlayers();
    auto manager = Load();
    ASSERT_TRUE(manager->DeletePlayer("Bob"));
    EXPECT_FALSE(fs::exists(StateFile("Bob")));
    ASSERT_NE(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ("Anna", manager->GetCurrPlayer()->name) << "the first remaining player";

    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(1, again->GetProfilesCount());
    EXPECT_EQ("Anna", again->GetCurrPlayer()->name);

    ASSERT_TRUE(again->DeletePlayer("Anna"));
    EXPECT_EQ(nullptr, again->GetCurrPlayer());
    EXPECT_EQ(0, Load()->GetProfilesCount());
}

// A sound state file that the list lacks (copied in from another save
// folder, say) is a player: found at the start, listed after the listed
// players with a row, and kept in the list from then on. Side files alone,
// copies set aside, damaged state files and a deleted player's files are
// no players.
TEST_F(PlayerProfilesTest, ASoundStateFileTheListLacksIsFoundAndListed)
{
    SaveTwoPlayers();
    const std::string progress = FileContents(StateFile("Anna"));
    ASSERT_TRUE(Load()->DeletePlayer("Anna"));
    std::string damaged = progress;
    damaged.replace(damaged.find("open"), 4, "shut");
    Write(StateFile("Cy"), progress);
    Write(StateFile("Dee"), damaged);
    for (const char* aside : {"Eve_state.xml.new-1", "Fay_state.xml.old-1", "Gus_state.xml.corrupt-1",
                              "Hal_state.xml.deleted-1", "Ivy_state.xml.new-2.old-1"})
        Write(PlayersFolder() / aside, progress);
    Write(StateFile("bob"), progress);  // Bob's name in other letter case

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const std::size_t rows = m_log.Text().size();
        auto manager = Load();
        std::vector<std::string> names;
        for (const Norvane::SPlayer* player : manager->GetPlayers())
            names.push_back(player->name);
        EXPECT_EQ((std::vector<std::string>{"Bob", "Cy"}), names);
        EXPECT_EQ("", manager->last_players_load_result_);
        ASSERT_NE(nullptr, manager->GetPlayer("Cy"));
        EXPECT_EQ("open", manager->GetPlayer("Cy")->gameState.GetState("door").Get(0));
        ASSERT_NE(nullptr, manager->GetCurrPlayer());
        EXPECT_EQ("Bob", manager->GetCurrPlayer()->name);
        const std::string log = m_log.Text().substr(rows);
        EXPECT_EQ(start == 0, log.find("Player \"Cy\" found by its state file") != std::string::npos) << log;
        EXPECT_NE(std::string::npos, FileContents(UsersFile()).find("<Player Name=\"Cy\"/>"))
            << "listed at once";
    }
    EXPECT_EQ(damaged, FileContents(StateFile("Dee"))) << "left as it is";
}

// The list's path taken by a folder: no write can replace it. A delete
// the list cannot keep is not made: the player stays listed and current,
// with its file, as the list on disk still names it.
TEST_F(PlayerProfilesTest, AListThatCannotBeWrittenFailsTheSaveAndTheDelete)
{
    SaveTwoPlayers();
    auto manager = Load();
    fs::remove(UsersFile());
    fs::create_directory(UsersFile());

    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_NE(std::string::npos, m_log.Text().find("Cannot write the XML file")) << "the row stays";

    EXPECT_FALSE(manager->DeletePlayer("Bob"));
    EXPECT_NE(std::string::npos, m_log.Text().find("Player not deleted: \"Bob\"")) << m_log.Text();
    EXPECT_NE(nullptr, manager->GetPlayer("Bob"));
    ASSERT_NE(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ("Bob", manager->GetCurrPlayer()->name);
    EXPECT_TRUE(fs::exists(StateFile("Bob")));

    fs::remove(UsersFile());
    EXPECT_TRUE(manager->SavePlayers());
    EXPECT_EQ(2, Load()->GetProfilesCount());
}

TEST_F(PlayerProfilesTest, NamesHoldingControlCharactersAreRefusedWithAWarning)
{
    auto manager = Load();
    const std::string names[] = {"Ann\ra", std::string("Ann\0a", 5), "Ann\na", "\x1B[31m", "Tab\tbed", "Del\x7F"};
    for (const std::string& name : names)
        EXPECT_FALSE(manager->AddPlayer(name)) << name;
    EXPECT_EQ(0, manager->GetProfilesCount());
    EXPECT_NE(std::string::npos, m_log.Text().find("Player name refused: it holds a control character: \"Ann\\x0Da\""))
        << m_log.Text();

    // Letters beyond ASCII are no control characters.
    ASSERT_TRUE(manager->AddPlayer("Zo\xC3\xAB"));
    EXPECT_TRUE(manager->SavePlayers());
    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(1, again->GetProfilesCount());
}

TEST_F(PlayerProfilesTest, WithoutACurrentPlayerReadersGiveDefaultsAndNothingIsStored)
{
    auto manager = Load();
    EXPECT_EQ("", manager->last_players_load_result_);
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    manager->SetMusicVolume(0.9f);
    manager->SetSoundVolume(0.1f);
    manager->SetShowCustomCursor(false);
    EXPECT_FLOAT_EQ(0.5f, manager->GetMusicVolume());
    EXPECT_FLOAT_EQ(0.5f, manager->GetSoundVolume());
    EXPECT_TRUE(manager->GetFullScreen());
    EXPECT_TRUE(manager->GetShowCustomCursor());
    EXPECT_EQ(Norvane::CURSOR_MODE_SYSTEM_CUSTOM, m_app->GetCursorMode()) << "the application still follows";

    manager->SavePlayers();
    const std::string list = FileContents(UsersFile());
    EXPECT_EQ(std::string::npos, list.find("CurrentPlayer")) << list;
    EXPECT_NE(std::string::npos, list.find("<Profiles/>")) << list;

    // A new player takes the manager's current values, which are the defaults.
    ASSERT_TRUE(manager->AddPlayer("Dan"));
    EXPECT_FLOAT_EQ(0.5f, manager->GetPlayer("Dan")->preferences.musicVolume);
    EXPECT_TRUE(manager->GetPlayer("Dan")->preferences.customCursor);
}

// A volume that is no finite number would be saved as a text that reads
// back as 0: it is refused, and the player's volume stays and comes back.
TEST_F(PlayerProfilesTest, ANonFiniteVolumeIsRefusedAndTheVolumeBeforeComesBack)
{
    SaveTwoPlayers();  // Bob's music at 0.25, his sound at 0.5
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (CGameManager::*set)(float);
        float (CGameManager::*get)() const;
        float value;
        float kept;
    };
    const Case cases[] = {
        {"music NaN", &CGameManager::SetMusicVolume, &CGameManager::GetMusicVolume, nan, 0.25f},
        {"music +inf", &CGameManager::SetMusicVolume, &CGameManager::GetMusicVolume, infinity, 0.25f},
        {"music -inf", &CGameManager::SetMusicVolume, &CGameManager::GetMusicVolume, -infinity, 0.25f},
        {"sound NaN", &CGameManager::SetSoundVolume, &CGameManager::GetSoundVolume, nan, 0.5f},
        {"sound +inf", &CGameManager::SetSoundVolume, &CGameManager::GetSoundVolume, infinity, 0.5f},
        {"sound -inf", &CGameManager::SetSoundVolume, &CGameManager::GetSoundVolume, -infinity, 0.5f},
    };
    for (const Case& c : cases) {
        auto manager = Load();
        const std::size_t rows = m_log.Text().size();
        ((*manager).*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.kept, ((*manager).*c.get)()) << c.name;
        EXPECT_NE(std::string::npos, m_log.Text().find("is refused", rows)) << c.name;
        manager->SavePlayers();
        EXPECT_FLOAT_EQ(c.kept, ((*Load()).*c.get)()) << c.name << ", after a restart";
    }
}

TEST_F(PlayerProfilesTest, ClearingTheCurrentPlayerKeepsTheSettingsInForce)
{
    SaveTwoPlayers();
    auto manager = Load();
    manager->SetCurrPlayer("", false);
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_EQ(Norvane::CURSOR_MODE_SYSTEM_CUSTOM, m_app->GetCursorMode());
}


// Ways a player file can be there and still not be read.
enum class OutOfReach { FolderInItsPlace, NoReadPermission, LinkToNowhere, LinkToItself };

struct OutOfReachCase {
    const char* name;
    OutOfReach way;
    const char* reason;  // what the row says stood in the way
};

void PrintTo(const OutOfReachCase& c, std::ostream* out) { *out << c.name; }

const OutOfReachCase kOutOfReachCases[] = {
    {"AFolderInItsPlace", OutOfReach::FolderInItsPlace, "cannot be read: a folder stands in its place"},
    {"NoReadPermission", OutOfReach::NoReadPermission, "cannot be read: permission denied"},
    {"ALinkThatLeadsNowhere", OutOfReach::LinkToNowhere, "cannot be read: it is a link that leads nowhere or loops"},
    {"ALinkThatLoops", OutOfReach::LinkToItself, "cannot be read: it is a link that leads nowhere or loops"},
};

testsupport::InPlace InPlaceOf(OutOfReach way)
{
    switch (way) {
    case OutOfReach::FolderInItsPlace: return testsupport::InPlace::Folder;
    case OutOfReach::NoReadPermission: return testsupport::InPlace::NoPermission;
    case OutOfReach::LinkToNowhere: return testsupport::InPlace::LinkToNowhere;
    case OutOfReach::LinkToItself: return testsupport::InPlace::LinkLoop;
    }
    return testsupport::InPlace::Missing;
}

// Puts the file out of reach in the given way; a file without read
// permission keeps its bytes.
void PutOutOfReach(const fs::path& file, OutOfReach way)
{
    const std::string bytes = FileContents(file);
    fs::remove(file);
    testsupport::PutInPlace(InPlaceOf(way), file.string(), bytes, (file.parent_path() / "gone").string());
}

// Whether the file is still out of reach just as PutOutOfReach left it.
::testing::AssertionResult LeftOutOfReach(const fs::path& file, OutOfReach way, const std::string& bytes)
{
    return testsupport::StillInPlace(InPlaceOf(way), file.string(), bytes, (file.parent_path() / "gone").string());
}

// Puts the file's bytes back in its place.
void PutBack(const fs::path& file, const std::string& bytes)
{
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

class PlayerFileOutOfReach : public HeldToPermissionBits, public ::testing::WithParamInterface<OutOfReachCase>
{
};

// A list that is there but cannot be read is not damaged: it stays in its
// place and is not written over this run, the players are found again by
// their state files meanwhile, and once it reads again nobody is lost.
TEST_P(PlayerFileOutOfReach, TheListStaysAndNoPlayerIsLost)
{
    SaveTwoPlayers();
    const std::string listBytes = FileContents(UsersFile());
    PutOutOfReach(UsersFile(), GetParam().way);

    auto manager = Load();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_NE(std::string::npos,
              m_log.Text().find(std::string("users.xml ") + GetParam().reason + "; it is left as it is"))
        << m_log.Text();
    EXPECT_EQ(2, manager->GetProfilesCount());
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_FALSE(manager->AddPlayer("Cid")) << "a player the list could not name";
    EXPECT_NE(std::string::npos, m_log.Text().find("Player not made: \"Cid\"")) << m_log.Text();
    EXPECT_FALSE(manager->SavePlayers()) << "the list is not written";
    EXPECT_FALSE(manager->DeletePlayer("Bob")) << "a delete the list could not keep";
    EXPECT_NE(std::string::npos, m_log.Text().find("Player not deleted: \"Bob\"")) << m_log.Text();
    EXPECT_EQ(2, manager->GetProfilesCount());
    manager.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(PlayersFolder() / "users.xml.corrupt-1")));
    EXPECT_TRUE(LeftOutOfReach(UsersFile(), GetParam().way, listBytes));

    PutBack(UsersFile(), listBytes);
    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(2, again->GetProfilesCount());
    ASSERT_NE(nullptr, again->GetCurrPlayer());
    EXPECT_EQ("Bob", again->GetCurrPlayer()->name);
    EXPECT_EQ("key", again->GetCurrPlayer()->gameState.GetState("found", "Level1").Get(0));
}

// A state file out of reach keeps its player, and is never written; what
// the player does while it stays so is saved beside it, and read back from
// there at the next start.
TEST_P(PlayerFileOutOfReach, AStateFileStaysAndTheProgressMadeMeanwhileIsSavedBesideIt)
{
    SaveTwoPlayers();
    const std::string bytes = FileContents(StateFile("Bob"));
    PutOutOfReach(StateFile("Bob"), GetParam().way);
    const fs::path sideFile = PlayersFolder() / "Bob_state.xml.new-1";
    {
        auto manager = Load();
        ASSERT_EQ(2, manager->GetProfilesCount());
        ASSERT_NE(nullptr, manager->GetCurrPlayer());
        EXPECT_EQ("Bob", manager->GetCurrPlayer()->name);
        EXPECT_NE(std::string::npos, m_log.Text().find("The state file of player \"Bob\""));
        EXPECT_NE(std::string::npos, m_log.Text().find(std::string("Bob_state.xml) ") + GetParam().reason))
            << m_log.Text();
        manager->GetCurrPlayer()->gameState.SetState("level", "2");
        manager->SetMusicVolume(0.75f);
        manager->SavePlayers();
        EXPECT_NE(std::string::npos, m_log.Text().find("so the progress is saved to " + sideFile.string()))
            << m_log.Text();
        manager->SavePlayers();  // a second save of the run goes to the same file
    }
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.new-2"));
    ASSERT_TRUE(fs::exists(sideFile));
    {
        auto again = Load();
        EXPECT_EQ("", again->last_players_load_result_);
        ASSERT_NE(nullptr, again->GetCurrPlayer());
        EXPECT_EQ("Bob", again->GetCurrPlayer()->name);
        ASSERT_TRUE(again->GetCurrPlayer()->gameState.HasState("level"));
        EXPECT_EQ("2", again->GetCurrPlayer()->gameState.GetState("level").Get(0));
        EXPECT_FLOAT_EQ(0.75f, again->GetMusicVolume());
        EXPECT_NE(std::string::npos, m_log.Text().find("read the progress saved beside it in " + sideFile.string()));
        again->GetCurrPlayer()->gameState.SetState("level", "3");
        again->SavePlayers();
    }
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.new-2"));
    EXPECT_EQ("3", Load()->GetPlayer("Bob")->gameState.GetState("level").Get(0));
    EXPECT_TRUE(LeftOutOfReach(StateFile("Bob"), GetParam().way, bytes));
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerFileOutOfReach, ::testing::ValuesIn(kOutOfReachCases),
                         [](const ::testing::TestParamInfo<OutOfReachCase>& info) { return std::string(info.param.name); });

// Progress saved beside Bob's state file while it could not be read, and
// the state file as it is found at a later start. A side file takes the
// state file's place only over the very save it continues, or over a state
// file that is missing, damaged or without progress; then the newer save
// wins, whatever the files' dates, and the state file passed over is named
// in a row and kept aside. A side file begun from nothing never costs the
// progress in the state file: it is kept beside it, with a row naming both.
enum class StateFileLater { AnOlderSave, ANewerSave, WithoutProgress, Missing, Damaged, OutOfReachAndDatedAhead };

struct SideFileCase {
    const char* name;
    StateFileLater state;
    bool continuesTheOlderSave;  // else begun from nothing
    bool sideFileWins;
    const char* passedOver;  // the file named as passed over, or empty
};

void PrintTo(const SideFileCase& c, std::ostream* out) { *out << c.name; }

class ProgressSavedBeside : public PlayerProfilesTest, public ::testing::WithParamInterface<SideFileCase>
{
protected:
    // The file's bytes with an attribute of its root set to count.
    static std::string WithCounter(std::string bytes, const std::string& attribute, long long count)
    {
        const std::size_t root = bytes.find("<GameState");
        const std::size_t end = bytes.find('>', root);
        const std::string text = attribute + "=\"" + std::to_string(count) + "\"";
        const std::size_t at = bytes.find(attribute + "=\"", root);
        if (at != std::string::npos && at < end)
            return bytes.replace(at, bytes.find('"', at + attribute.size() + 2) + 1 - at, text);
        return bytes.insert(root + std::string("<GameState").size(), " " + text);
    }

    static long long CounterIn(const std::string& bytes, const std::string& attribute)
    {
        std::smatch found;
        if (!std::regex_search(bytes, found, std::regex(attribute + "=\"([0-9]+)\"")))
            return -1;
        return std::stoll(found[1]);
    }

    // A sound state file that names no state.
    static std::string WithoutProgress()
    {
        CGameManager::XMLElement data("Data");
        data.AddElement(std::make_shared<CGameManager::XMLElement>("Tags"));
        return "<GameState Generation=\"1\">\r\n    <Data>\r\n        <Tags/>\r\n    </Data>\r\n    <Checksum Value=\"" +
               std::to_string(CGameManager::ComputeChecksum(&data)) + "\"/>\r\n</GameState>";
    }
};

TEST_P(ProgressSavedBeside, TheStateFileLosesOnlyToASaveThatContinuesIt)
{
    SaveTwoPlayers();
    const std::string bytes = FileContents(StateFile("Bob"));
    PutOutOfReach(StateFile("Bob"), OutOfReach::FolderInItsPlace);
    {
        auto manager = Load();
        manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        manager->SavePlayers();
    }
    const fs::path sideFile = PlayersFolder() / "Bob_state.xml.new-1";
    ASSERT_TRUE(fs::exists(sideFile));
    EXPECT_EQ(-1, CounterIn(FileContents(sideFile), "Continues")) << "begun from nothing";
    if (GetParam().continuesTheOlderSave)
        PutBack(sideFile, WithCounter(FileContents(sideFile), "Continues", CounterIn(bytes, "Generation")));
    fs::remove(StateFile("Bob"));
    switch (GetParam().state) {
    case StateFileLater::AnOlderSave:
        PutBack(StateFile("Bob"), bytes);
        break;
    case StateFileLater::ANewerSave:
        PutBack(StateFile("Bob"), WithCounter(bytes, "Generation", 99));
        break;
    case StateFileLater::WithoutProgress:
        PutBack(StateFile("Bob"), WithoutProgress());
        break;
    case StateFileLater::Missing:
        break;
    case StateFileLater::Damaged:
        PutBack(StateFile("Bob"), std::string(bytes).replace(bytes.find("key"), 3, "KEY"));
        break;
    case StateFileLater::OutOfReachAndDatedAhead:
        fs::create_directory(StateFile("Bob"));
        fs::last_write_time(StateFile("Bob"), fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
        break;
    }

    const bool readable = GetParam().state != StateFileLater::OutOfReachAndDatedAhead;
    for (int run = 0; run < 2; ++run) {
        auto manager = Load();
        Norvane::SPlayer* bob = manager->GetPlayer("Bob");
        ASSERT_NE(nullptr, bob) << "run " << run;
        EXPECT_EQ(GetParam().sideFileWins, bob->gameState.HasState("level")) << "run " << run;
        EXPECT_EQ(!GetParam().sideFileWins && GetParam().state != StateFileLater::WithoutProgress,
                  bob->gameState.HasState("found", "Level1"))
            << "run " << run;
        manager->SavePlayers();
    }
    const std::string log = m_log.Text();
    if (*GetParam().passedOver) {
        const fs::path passedOver = PlayersFolder() / GetParam().passedOver;
        EXPECT_NE(std::string::npos, log.find("passed over " + passedOver.string())) << log;
        EXPECT_TRUE(fs::exists(PlayersFolder() / (std::string(GetParam().passedOver) + ".old-1")));
    } else {
        EXPECT_EQ(std::string::npos, log.find("passed over")) << log;
    }
    const bool keptBeside = readable && !GetParam().sideFileWins;
    EXPECT_EQ(keptBeside, log.find("Player \"Bob\": read the progress in " + StateFile("Bob").string() + "; " +
                                   sideFile.string()) != std::string::npos)
        << log;
    std::vector<std::string> sideFiles;
    for (const std::string& name : Files())
        if (std::regex_match(name, std::regex("Bob_state\\.xml\\.new-[0-9]+")))
            sideFiles.push_back(name);
    EXPECT_EQ(GetParam().sideFileWins && readable ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"Bob_state.xml.new-1"},
              sideFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgressSavedBeside,
    ::testing::Values(
        SideFileCase{"FromNothingBesideAnOlderSave", StateFileLater::AnOlderSave, false, false, ""},
        SideFileCase{"FromNothingBesideANewerSave", StateFileLater::ANewerSave, false, false, ""},
        SideFileCase{"FromNothingBesideNoProgress", StateFileLater::WithoutProgress, false, true, "Bob_state.xml"},
        SideFileCase{"FromNothingStateFileMissing", StateFileLater::Missing, false, true, ""},
        SideFileCase{"FromNothingStateFileDamaged", StateFileLater::Damaged, false, true, ""},
        SideFileCase{"FromNothingStateFileOutOfReachAndDatedAhead", StateFileLater::OutOfReachAndDatedAhead, false,
                     true, ""},
        SideFileCase{"ContinuingTheSaveFound", StateFileLater::AnOlderSave, true, true, "Bob_state.xml"},
        SideFileCase{"ContinuingASaveSinceReplaced", StateFileLater::ANewerSave, true, false, ""}),
    [](const ::testing::TestParamInfo<SideFileCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerProfilesTest, AMissingStateFileDropsItsPlayerWithAWarningRow)
{
    SaveTwoPlayers();
    fs::remove(StateFile("Bob"));
    auto manager = Load();
    EXPECT_EQ("profile corrupted:Bob", manager->last_players_load_result_);
    EXPECT_EQ(1, manager->GetProfilesCount());
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_NE(std::string::npos, m_log.Text().find("The state file of player \"Bob\" (" + StateFile("Bob").string() +
                                                   ") is missing"))
        << m_log.Text();
}

// Damaged lists, each set aside; the players whose state files are sound
// are found again, none current, and their progress is theirs still.
struct DamagedListCase {
    const char* name;
    void (*damage)(const fs::path& list);
};

void PrintTo(const DamagedListCase& c, std::ostream* out) { *out << c.name; }

// A sound file made longer than any real one by blanks after its end.
void PadPastTheBound(const fs::path& file)
{
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string((16u << 20) + 1, ' ');
}

const DamagedListCase kDamagedListCases[] = {
    {"OneByteCut", [](const fs::path& list) { fs::resize_file(list, fs::file_size(list) - 1); }},
    {"ANameChanged",
     [](const fs::path& list) {
         std::string bytes = FileContents(list);
         bytes.replace(bytes.find("Anna"), 4, "Anne");
         PutBack(list, bytes);
     }},
    {"NotXml", [](const fs::path& list) { PutBack(list, "not xml at all"); }},
    {"SoundButLargerThanTheBound", PadPastTheBound},
    {"AGigabyteOfZeros", [](const fs::path& list) { fs::resize_file(list, std::uintmax_t(1) << 30); }},
};

class DamagedList : public PlayerProfilesTest, public ::testing::WithParamInterface<DamagedListCase>
{
};

TEST_P(DamagedList, LosesNoPlayerWhoseStateFileIsSound)
{
    SaveTwoPlayers();
    // Not a player's: a damaged state file. A player all the same: a side
    // file with no state file beside it.
    Write(StateFile("Eve"), "<GameState>\r\n    <Data/>\r\n    <Checksum Value=\"5\"/>\r\n</GameState>");
    fs::copy_file(StateFile("Anna"), PlayersFolder() / "Cid_state.xml.new-1");
    GetParam().damage(UsersFile());
    const std::uintmax_t damagedSize = fs::file_size(UsersFile());

    auto manager = Load();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_EQ(damagedSize, fs::file_size(PlayersFolder() / "users.xml.corrupt-1"));
    // Written at once: a crash now loses nobody.
    const std::string recovered = FileContents(UsersFile());
    EXPECT_NE(std::string::npos, recovered.find("<Player Name=\"Anna\"/>")) << recovered;
    EXPECT_NE(std::string::npos, recovered.find("<Player Name=\"Bob\"/>")) << recovered;
    EXPECT_NE(std::string::npos, recovered.find("<Player Name=\"Cid\"/>")) << recovered;
    EXPECT_NE(std::string::npos, m_log.Text().find("3 players found again")) << m_log.Text();
    ASSERT_EQ(3, manager->GetProfilesCount());
    EXPECT_EQ("Anna", manager->GetPlayers()[0]->name);
    EXPECT_EQ("Bob", manager->GetPlayers()[1]->name);
    EXPECT_EQ("Cid", manager->GetPlayers()[2]->name);
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    EXPECT_FLOAT_EQ(0.5f, manager->GetMusicVolume());
    EXPECT_EQ("open", manager->GetPlayer("Anna")->gameState.GetState("door").Get(0));
    EXPECT_EQ("key", manager->GetPlayer("Bob")->gameState.GetState("found", "Level1").Get(0));
    EXPECT_FLOAT_EQ(0.25f, manager->GetPlayer("Bob")->preferences.musicVolume);

    // Nobody can take Anna's name and with it her progress.
    EXPECT_FALSE(manager->AddPlayer("anna"));
    EXPECT_TRUE(manager->SavePlayers());
    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(3, again->GetProfilesCount());
    EXPECT_EQ("open", again->GetPlayer("Cid")->gameState.GetState("door").Get(0));
    EXPECT_TRUE(fs::exists(StateFile("Eve"))) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedList, ::testing::ValuesIn(kDamagedListCases),
                         [](const ::testing::TestParamInfo<DamagedListCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerProfilesTest, AStateFileLargerThanTheBoundIsSetAsideAsDamaged)
{
    SaveTwoPlayers();
    PadPastTheBound(StateFile("Bob"));
    const std::uintmax_t size = fs::file_size(StateFile("Bob"));

    auto manager = Load();
    EXPECT_EQ("profile corrupted:Bob", manager->last_players_load_result_);
    EXPECT_EQ(1, manager->GetProfilesCount());
    EXPECT_EQ(size, fs::file_size(PlayersFolder() / "Bob_state.xml.corrupt-1"));
    EXPECT_NE(std::string::npos, m_log.Text().find("is larger than 16 MB")) << m_log.Text().substr(0, 2000);
}

// A list lost (a crash between setting a damaged one aside and writing the
// players found again, say) loses nobody whose state file is there.
TEST_F(PlayerProfilesTest, AMissingListFindsThePlayersAgainFromTheirStateFiles)
{
    Load();
    EXPECT_EQ(std::string::npos, m_log.Text().find("found again")) << "a first run finds nobody, quietly";
    SaveTwoPlayers();
    fs::remove(UsersFile());

    auto manager = Load();
    EXPECT_EQ("", manager->last_players_load_result_);
    EXPECT_NE(std::string::npos, m_log.Text().find("2 players found again")) << m_log.Text();
    ASSERT_EQ(2, manager->GetProfilesCount());
    EXPECT_EQ("key", manager->GetPlayer("Bob")->gameState.GetState("found", "Level1").Get(0));
    EXPECT_NE(std::string::npos, FileContents(UsersFile()).find("<Player Name=\"Bob\"/>"));
}

// A player's state file out of reach while the list is damaged: the player
// is found again all the same, and the file is left as it is.
TEST_P(PlayerFileOutOfReach, AStateFileOutOfReachIsFoundAgainWithADamagedList)
{
    SaveTwoPlayers();
    const std::string bytes = FileContents(StateFile("Bob"));
    PutOutOfReach(StateFile("Bob"), GetParam().way);
    Write(UsersFile(), "not xml at all");

    auto manager = Load();
    EXPECT_EQ(2, manager->GetProfilesCount());
    EXPECT_NE(nullptr, manager->GetPlayer("Bob"));
    EXPECT_NE(std::string::npos, m_log.Text().find("The state file of player \"Bob\"")) << m_log.Text();
    manager->SavePlayers();
    manager.reset();
    EXPECT_TRUE(LeftOutOfReach(StateFile("Bob"), GetParam().way, bytes));
    EXPECT_NE(std::string::npos, FileContents(UsersFile()).find("<Player Name=\"Bob\"/>"));
}

// A file out of reach where a new player's state file would go may be
// anyone's (a link to a drive not mounted): the name is refused with a row,
// and the file stays as it is.
TEST_P(PlayerFileOutOfReach, ANewPlayerNeverTakesTheNameOfAFileOutOfReach)
{
    SaveTwoPlayers();
    Write(StateFile("Cid"), "listed nowhere");
    PutOutOfReach(StateFile("Cid"), GetParam().way);

    auto manager = Load();
    EXPECT_FALSE(manager->AddPlayer("Cid"));
    EXPECT_NE(std::string::npos, m_log.Text().find("Player not made: the state file of \"Cid\"")) << m_log.Text();
    manager->SavePlayers();
    manager.reset();
    EXPECT_TRUE(LeftOutOfReach(StateFile("Cid"), GetParam().way, "listed nowhere"));
}

// Deleting a player whose state file is out of reach leaves nothing of it
// that a later search of the folder would find: neither the file (a link
// itself) nor the progress saved beside it.
TEST_P(PlayerFileOutOfReach, ADeletedPlayerLeavesNothingASearchFindsAgain)
{
    SaveTwoPlayers();
    PutOutOfReach(StateFile("Bob"), GetParam().way);
    {
        auto manager = Load();
        manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        manager->SavePlayers();  // Bob's progress goes beside
    }
    ASSERT_TRUE(fs::exists(PlayersFolder() / "Bob_state.xml.new-1"));

    EXPECT_TRUE(Load()->DeletePlayer("Bob"));
    for (const std::string& name : Files())
        EXPECT_TRUE(name.rfind("Bob_", 0) != 0 || name.find(".deleted-") != std::string::npos) << name;
    Write(UsersFile(), "not xml at all");
    auto manager = Load();
    EXPECT_EQ(1, manager->GetProfilesCount());
    EXPECT_EQ(nullptr, manager->GetPlayer("Bob"));
}

// A working link in place of the list or a state file stays a link; the
// saves go to the file it leads to.
struct LinkedFileCase {
    const char* name;
    bool list;  // else Bob's state file
};

void PrintTo(const LinkedFileCase& c, std::ostream* out) { *out << c.name; }

class LinkedPlayerFile : public PlayerProfilesTest, public ::testing::WithParamInterface<LinkedFileCase>
{
};

TEST_P(LinkedPlayerFile, StaysALinkAndTheFileItLeadsToIsSaved)
{
    SaveTwoPlayers();
    const fs::path file = GetParam().list ? UsersFile() : StateFile("Bob");
    const fs::path elsewhere = fs::path(m_folder.Path()) / "elsewhere" / file.filename();
    fs::create_directories(elsewhere.parent_path());
    fs::rename(file, elsewhere);
    fs::create_symlink(elsewhere, file);

    auto manager = Load();
    ASSERT_EQ(2, manager->GetProfilesCount());
    ASSERT_TRUE(manager->AddPlayer("Cid"));
    manager->GetPlayer("Bob")->gameState.SetState("level", "2");
    EXPECT_TRUE(manager->SavePlayers());
    manager.reset();

    ASSERT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(elsewhere, fs::read_symlink(file));
    EXPECT_NE(std::string::npos, FileContents(elsewhere).find(GetParam().list ? "Cid" : "level"));
    EXPECT_EQ(3, Load()->GetProfilesCount());
}

INSTANTIATE_TEST_SUITE_P(Files, LinkedPlayerFile,
                         ::testing::Values(LinkedFileCase{"TheList", true}, LinkedFileCase{"AStateFile", false}),
                         [](const ::testing::TestParamInfo<LinkedFileCase>& info) { return std::string(info.param.name); });

// Bob's state file out of reach for one run, in which he plays or not.
// Readable again at the next start, it gives his progress back: what he did
// meanwhile is kept beside it, named with it in a row, and a run in which
// he did nothing leaves nothing beside it.
class StateFileOutOfReachForOneRun : public HeldToPermissionBits,
                                     public ::testing::WithParamInterface<std::tuple<OutOfReachCase, bool>>
{
};

TEST_P(StateFileOutOfReachForOneRun, GivesItsProgressBackOnceItReadsAgain)
{
    const bool played = std::get<1>(GetParam());
    SaveTwoPlayers();
    const std::string bytes = FileContents(StateFile("Bob"));
    PutOutOfReach(StateFile("Bob"), std::get<0>(GetParam()).way);
    {
        auto manager = Load();
        if (played)
            manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        EXPECT_TRUE(manager->SavePlayers());
    }
    const fs::path sideFile = PlayersFolder() / "Bob_state.xml.new-1";
    EXPECT_EQ(played, fs::exists(sideFile));
    PutBack(StateFile("Bob"), bytes);

    for (int run = 0; run < 2; ++run) {
        auto manager = Load();
        EXPECT_EQ("", manager->last_players_load_result_);
        Norvane::SPlayer* bob = manager->GetPlayer("Bob");
        ASSERT_NE(nullptr, bob) << "run " << run;
        EXPECT_TRUE(bob->gameState.HasState("found", "Level1")) << "run " << run;
        EXPECT_FALSE(bob->gameState.HasState("level")) << "run " << run;
        manager->SavePlayers();
    }
    const std::string log = m_log.Text();
    EXPECT_EQ(std::string::npos, log.find("passed over")) << log;
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.old-1"));
    EXPECT_EQ(played, log.find("Player \"Bob\": read the progress in " + StateFile("Bob").string() + "; " +
                               sideFile.string()) != std::string::npos)
        << log;
    EXPECT_EQ(played, fs::exists(sideFile)) << "kept beside it";
    if (played)
        EXPECT_NE(std::string::npos, FileContents(sideFile).find("\"level\""));
}

INSTANTIATE_TEST_SUITE_P(Files, StateFileOutOfReachForOneRun,
                         ::testing::Combine(::testing::ValuesIn(kOutOfReachCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<OutOfReachCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Played" : "NotPlayed");
                         });

// Bob's state file is a link to a file on a drive, which one run cannot
// reach: the drive is away (the link leads nowhere), or its folder cannot
// be written. The link stays a link, never set aside, and later saves reach
// the file it leads to. A save that failed to be written continues that
// file and wins over it; progress begun from nothing is kept beside it.
enum class DriveTrouble { Away, CannotBeWritten };

struct LinkedStateCase {
    const char* name;
    DriveTrouble trouble;
    bool sideFileWins;
};

void PrintTo(const LinkedStateCase& c, std::ostream* out) { *out << c.name; }

class LinkedStateFileOutOfReach : public HeldToPermissionBits, public ::testing::WithParamInterface<LinkedStateCase>
{
};

TEST_P(LinkedStateFileOutOfReach, StaysALinkAndItsFileGetsTheProgress)
{
    SaveTwoPlayers();
    const fs::path drive = fs::path(m_folder.Path()) / "drive";
    const fs::path away = fs::path(m_folder.Path()) / "drive-away";
    const fs::path onDrive = drive / "Bob_state.xml";
    const fs::path link = StateFile("Bob");
    const fs::path sideFile = PlayersFolder() / "Bob_state.xml.new-1";
    fs::create_directories(drive);
    fs::rename(link, onDrive);
    fs::create_symlink(onDrive, link);

    if (GetParam().trouble == DriveTrouble::Away)
        fs::rename(drive, away);
    else
        fs::permissions(drive, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    {
        auto manager = Load();
        manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        EXPECT_TRUE(manager->SavePlayers()) << m_log.Text();
    }
    ASSERT_TRUE(fs::exists(sideFile));
    if (GetParam().trouble == DriveTrouble::CannotBeWritten) {
        // The rows name where the write was going, not the link.
        const std::string log = m_log.Text();
        EXPECT_NE(std::string::npos, log.find(onDrive.string() + " could not be written, so the progress is saved to " +
                                              sideFile.string()))
            << log;
        for (std::size_t at = log.find(link.string()); at != std::string::npos; at = log.find(link.string(), at + 1))
            EXPECT_EQ(".new-1", log.substr(at + link.string().size(), 6)) << "a row names the link: " << log;
    }
    if (GetParam().trouble == DriveTrouble::Away)
        fs::rename(away, drive);
    else
        fs::permissions(drive, fs::perms::owner_all, fs::perm_options::replace);

    {
        auto manager = Load();
        Norvane::SPlayer* bob = manager->GetPlayer("Bob");
        ASSERT_NE(nullptr, bob);
        EXPECT_TRUE(bob->gameState.HasState("found", "Level1"));
        EXPECT_EQ(GetParam().sideFileWins, bob->gameState.HasState("level"));
        bob->gameState.SetState("chapter", "3");
        EXPECT_TRUE(manager->SavePlayers());
    }
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(onDrive, fs::read_symlink(link));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PlayersFolder() / "Bob_state.xml.old-1")));
    const std::string written = FileContents(onDrive);
    EXPECT_NE(std::string::npos, written.find("\"chapter\"")) << written;
    EXPECT_EQ(GetParam().sideFileWins, written.find("\"level\"") != std::string::npos) << written;
    EXPECT_EQ(!GetParam().sideFileWins, fs::exists(sideFile));
    EXPECT_TRUE(Load()->GetPlayer("Bob")->gameState.HasState("chapter"));
}

INSTANTIATE_TEST_SUITE_P(Files, LinkedStateFileOutOfReach,
                         ::testing::Values(LinkedStateCase{"DriveAway", DriveTrouble::Away, false},
                                           LinkedStateCase{"DriveCannotBeWritten", DriveTrouble::CannotBeWritten, true}),
                         [](const ::testing::TestParamInfo<LinkedStateCase>& info) { return std::string(info.param.name); });

// Bob's state file gone (a link that led nowhere, removed by hand), his
// progress only in the side file saved while it could not be read, and
// the list lost or damaged: the side file names him, and he is found again.
struct HeldInASideFileCase {
    const char* name;
    bool listDamaged;  // else missing
};

void PrintTo(const HeldInASideFileCase& c, std::ostream* out) { *out << c.name; }

class PlayerHeldInASideFile : public PlayerProfilesTest, public ::testing::WithParamInterface<HeldInASideFileCase>
{
};

TEST_P(PlayerHeldInASideFile, IsFoundAgainWithoutTheList)
{
    SaveTwoPlayers();
    PutOutOfReach(StateFile("Bob"), OutOfReach::LinkToNowhere);
    {
        auto manager = Load();
        manager->GetPlayer("Bob")->gameState.SetState("level", "2");
        manager->SavePlayers();
    }
    ASSERT_TRUE(fs::exists(PlayersFolder() / "Bob_state.xml.new-1"));
    fs::remove(StateFile("Bob"));
    if (GetParam().listDamaged)
        Write(UsersFile(), "not xml at all");
    else
        fs::remove(UsersFile());

    {
        auto manager = Load();
        EXPECT_NE(std::string::npos, m_log.Text().find("2 players found again")) << m_log.Text();
        Norvane::SPlayer* bob = manager->GetPlayer("Bob");
        ASSERT_NE(nullptr, bob);
        EXPECT_TRUE(bob->gameState.HasState("level"));
        EXPECT_NE(std::string::npos, FileContents(UsersFile()).find("<Player Name=\"Bob\"/>"));
        manager->SavePlayers();
    }
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.new-1")) << "its progress lives in the state file";
    EXPECT_TRUE(Load()->GetPlayer("Bob")->gameState.HasState("level"));
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerHeldInASideFile,
                         ::testing::Values(HeldInASideFileCase{"ListMissing", false},
                                           HeldInASideFileCase{"ListDamaged", true}),
                         [](const ::testing::TestParamInfo<HeldInASideFileCase>& info) {
                             return std::string(info.param.name);
                         });

// Every name a side file could take is taken: the progress cannot be kept,
// and the save says so.
TEST_F(PlayerProfilesTest, ASaveWithNoFreeSideFileNameFails)
{
    SaveTwoPlayers();
    PutOutOfReach(StateFile("Bob"), OutOfReach::FolderInItsPlace);
    for (int number = 1; number < 1000; ++number)
        fs::create_symlink("nowhere", PlayersFolder() / ("Bob_state.xml.new-" + std::to_string(number)));

    auto manager = Load();
    manager->GetPlayer("Bob")->gameState.SetState("level", "2");
    EXPECT_FALSE(manager->SavePlayers());
    const std::string log = m_log.Text();
    EXPECT_NE(std::string::npos, log.find("Player \"Bob\": " + StateFile("Bob").string() +
                                          " cannot be read, and no name beside it is free for the progress"))
        << log.substr(log.size() - std::min<std::size_t>(log.size(), 3000));
    EXPECT_EQ(std::string::npos, log.find("so the progress is saved to"));
}

// The save counter goes on over its whole range, past 32 bits and past 18
// digits: every save is read back as the save it was, and the next one is
// newer. At its top it stays.
TEST_F(PlayerProfilesTest, TheSaveCounterGoesOnOverItsWholeRange)
{
    struct Case {
        const char* listed;
        const char* firstSave;
        const char* secondSave;
    };
    const Case cases[] = {
        {"2147483647", "2147483648", "2147483649"},
        {"999999999999999999", "1000000000000000000", "1000000000000000001"},
        {"9223372036854775806", "9223372036854775807", "9223372036854775807"},
    };
    SaveTwoPlayers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        std::string list = FileContents(UsersFile());
        const std::size_t at = list.find("Generation=\"");
        ASSERT_NE(std::string::npos, at) << list;
        list.replace(at, list.find('"', at + 12) + 1 - at, std::string("Generation=\"") + c.listed + "\"");
        PutBack(UsersFile(), list);
        for (const char* written : {c.firstSave, c.secondSave}) {
            auto manager = Load();
            manager->GetPlayer("Bob")->gameState.SetState("level", written);
            EXPECT_TRUE(manager->SavePlayers());
            const std::string counter = std::string("Generation=\"") + written + "\"";
            const std::string state = FileContents(StateFile("Bob"));
            EXPECT_NE(std::string::npos, state.find(counter)) << state;
            EXPECT_NE(std::string::npos, FileContents(UsersFile()).find(counter));
        }
    }
}

// A kill between writing a side file's progress into the state file and
// removing the side file leaves one progress in both. The side file goes at
// the next start, whichever save it continues: no row about it at every
// start, no state file set aside for it.
TEST_F(PlayerProfilesTest, ASideFileHoldingTheStateFilesOwnProgressIsRemoved)
{
    struct Case {
        const char* name;
        int continuesBack;  // saves before the state file's
    };
    const Case cases[] = {{"continuing the state file's save", 0}, {"continuing an earlier save", 1}};
    SaveTwoPlayers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string state = FileContents(StateFile("Bob"));
        std::smatch found;
        ASSERT_TRUE(std::regex_search(state, found, std::regex("<GameState Generation=\"([0-9]+)\">")));
        const long long saved = std::stoll(found[1]);
        const fs::path sideFile = PlayersFolder() / "Bob_state.xml.new-1";
        Write(sideFile, std::regex_replace(state, std::regex("<GameState[^>]*>"),
                                           "<GameState Generation=\"" + std::to_string(saved - 1) + "\" Continues=\"" +
                                               std::to_string(saved - c.continuesBack) + "\">",
                                           std::regex_constants::format_first_only));
        const std::size_t rows = m_log.Text().size();
        for (int run = 0; run < 2; ++run) {
            auto manager = Load();
            EXPECT_TRUE(manager->GetPlayer("Bob")->gameState.HasState("found", "Level1")) << "run " << run;
            manager->SavePlayers();
            EXPECT_FALSE(fs::exists(sideFile)) << "run " << run;
        }
        const std::string log = m_log.Text().substr(rows);
        EXPECT_EQ(std::string::npos, log.find("is kept as it is")) << log;
        EXPECT_EQ(std::string::npos, log.find("passed over")) << log;
        EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.old-1"));
    }
}

// Two side files of one save counter: the first is read, and neither is
// set aside for the tie.
TEST_F(PlayerProfilesTest, SideFilesOfOneSaveAreBothKept)
{
    SaveTwoPlayers();  // both state files by one save
    fs::rename(StateFile("Bob"), PlayersFolder() / "Bob_state.xml.new-1");
    fs::copy_file(StateFile("Anna"), PlayersFolder() / "Bob_state.xml.new-2");

    auto manager = Load();
    ASSERT_NE(nullptr, manager->GetPlayer("Bob"));
    EXPECT_TRUE(manager->GetPlayer("Bob")->gameState.HasState("found", "Level1"));
    const std::string log = m_log.Text();
    EXPECT_EQ(std::string::npos, log.find("passed over")) << log;
    EXPECT_NE(std::string::npos, log.find("Bob_state.xml.new-2 is a save as new as")) << log;
    EXPECT_TRUE(fs::exists(PlayersFolder() / "Bob_state.xml.new-2"));
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml.new-2.old-1"));
}

// A player made at the menu is on disk at once: a kill before anything
// else is saved loses it not.
TEST_F(PlayerProfilesTest, ANewPlayerIsWrittenWhenMade)
{
    SaveTwoPlayers();
    {
        auto manager = Load();
        ASSERT_TRUE(manager->AddPlayer("Cid"));
        manager->SetCurrPlayer("Cid", true);
    }  // gone without a save
    EXPECT_TRUE(fs::exists(StateFile("Cid")));
    auto again = Load();
    EXPECT_EQ("", again->last_players_load_result_);
    EXPECT_EQ(3, again->GetProfilesCount());
    EXPECT_NE(nullptr, again->GetPlayer("Cid"));
}

TEST_F(PlayerProfilesTest, TheFirstPlayerIsWrittenWhenMade)
{
    Load()->AddPlayer("Anna");
    EXPECT_EQ(1, Load()->GetProfilesCount());
}

// A player that cannot be written is not made: the disk is full (the
// players' folder cannot be written), or the list cannot be written after
// the state file was. AddPlayer says so, the row names the player, nothing
// of it stays on disk, and the next start finds the players as they were.
TEST_F(PlayerProfilesTest, APlayerThatCannotBeWrittenIsNotMade)
{
    struct Case {
        const char* name;
        bool folderReadOnly;  // else a folder stands in the list's place
    };
    const Case cases[] = {{"the list cannot be written", false}, {"the players' folder cannot be written", true}};
    SaveTwoPlayers();
    const std::string list = FileContents(UsersFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testsupport::Unprivileged> unprivileged;
        if (c.folderReadOnly) {
            unprivileged.emplace();  // root writes into any folder
            if (!unprivileged->Holds())
                GTEST_SKIP() << testsupport::Unprivileged::WhyNot();
        }
        auto manager = Load();
        const std::size_t rows = m_log.Text().size();
        if (c.folderReadOnly) {
            fs::permissions(PlayersFolder(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        } else {
            fs::remove(UsersFile());
            fs::create_directory(UsersFile());
        }
        EXPECT_FALSE(manager->AddPlayer("Cid"));
        EXPECT_EQ(nullptr, manager->GetPlayer("Cid"));
        EXPECT_EQ(2, manager->GetProfilesCount());
        const std::string log = m_log.Text().substr(rows);
        EXPECT_NE(std::string::npos, log.find("Player not made: \"Cid\"")) << log;
        manager.reset();
        if (c.folderReadOnly) {
            fs::permissions(PlayersFolder(), fs::perms::owner_all, fs::perm_options::replace);
        } else {
            fs::remove(UsersFile());
            PutBack(UsersFile(), list);
        }
        unprivileged.reset();

        EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "Bob_state.xml", "users.xml"}), Files());
        auto again = Load();
        EXPECT_EQ("", again->last_players_load_result_);
        EXPECT_EQ(2, again->GetProfilesCount());
    }
}

// Side files left under a new player's name (a stranger's, listed nowhere)
// are set aside when the player is made, as a state file left there is:
// the new player starts without progress and keeps it at the next start.
TEST_F(PlayerProfilesTest, ANewPlayerSetsAsideTheSideFilesOfItsName)
{
    SaveTwoPlayers();
    const std::string stranger = FileContents(StateFile("Bob"));
    Write(PlayersFolder() / "Zed_state.xml.new-1", stranger);
    Write(PlayersFolder() / "zed_state.xml.new-3", stranger);
    {
        auto manager = Load();
        ASSERT_TRUE(manager->AddPlayer("Zed"));
        EXPECT_FALSE(manager->GetPlayer("Zed")->gameState.HasState("found", "Level1"));
    }
    auto again = Load();
    Norvane::SPlayer* zed = again->GetPlayer("Zed");
    ASSERT_NE(nullptr, zed);
    EXPECT_FALSE(zed->gameState.HasState("found", "Level1"));
    EXPECT_EQ(std::string::npos, m_log.Text().find("passed over")) << m_log.Text();
    EXPECT_EQ(stranger, FileContents(PlayersFolder() / "Zed_state.xml.new-1.old-1"));
    EXPECT_EQ(stranger, FileContents(PlayersFolder() / "zed_state.xml.new-3.old-1"));
    EXPECT_FALSE(fs::exists(PlayersFolder() / "Zed_state.xml.new-1"));
    EXPECT_FALSE(fs::exists(PlayersFolder() / "zed_state.xml.new-3"));
}

// Copies of a player's side files set aside go with the player.
TEST_F(PlayerProfilesTest, DeletingAPlayerTakesTheCopiesOfItsSideFiles)
{
    SaveTwoPlayers();
    for (const char* copy : {"Bob_state.xml.new-1.old-1", "Bob_state.xml.new-2.corrupt-1", "Bob_state.xml.new-3"})
        fs::copy_file(StateFile("Bob"), PlayersFolder() / copy);
    ASSERT_TRUE(Load()->DeletePlayer("Bob"));
    EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "users.xml"}), Files());
}

// A state file that is a link to a damaged file: the link is not set aside
// (that would move the link alone), and the file it leads to is never
// written over.
TEST_F(PlayerProfilesTest, ALinkToADamagedStateFileStaysAndIsNotWritten)
{
    SaveTwoPlayers();
    const fs::path elsewhere = fs::path(m_folder.Path()) / "elsewhere" / "Bob_state.xml";
    fs::create_directories(elsewhere.parent_path());
    std::string bytes = FileContents(StateFile("Bob"));
    bytes.replace(bytes.find("key"), 3, "KEY");
    Write(elsewhere, bytes);
    fs::remove(StateFile("Bob"));
    fs::create_symlink(elsewhere, StateFile("Bob"));

    auto manager = Load();
    EXPECT_EQ("profile corrupted:Bob", manager->last_players_load_result_);
    EXPECT_NE(std::string::npos, m_log.Text().find("is a link; it is left as it is")) << m_log.Text();
    manager->SavePlayers();
    manager.reset();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(StateFile("Bob"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PlayersFolder() / "Bob_state.xml.corrupt-1")));
    EXPECT_EQ(bytes, FileContents(elsewhere));
}

// A link where a new player's state file would go may lead to anyone's
// progress: the name is refused, and the link stays.
TEST_F(PlayerProfilesTest, ANewPlayerNeverTakesTheNameOfALink)
{
    SaveTwoPlayers();
    // Put there after the start: a sound state file there at the start would
    // be found as the player Cid.
    auto manager = Load();
    const fs::path elsewhere = fs::path(m_folder.Path()) / "elsewhere" / "Cid_state.xml";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(StateFile("Anna"), elsewhere);
    fs::create_symlink(elsewhere, StateFile("Cid"));

    EXPECT_FALSE(manager->AddPlayer("Cid"));
    EXPECT_NE(std::string::npos, m_log.Text().find("is a link; it is left as it is")) << m_log.Text();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(StateFile("Cid"))));
    EXPECT_EQ(FileContents(StateFile("Anna")), FileContents(elsewhere));
}

}  // namespace
