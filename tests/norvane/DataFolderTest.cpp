#include "Norvane/Core/DataFolder.h"

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// /proc refuses new files and folders to every user, root included, so it
// stands for a folder that exists but cannot be written.
const char* const REFUSING_FOLDER = "/proc";

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "HOME"}) {
            const char* value = std::getenv(name);
            if (value)
                savedEnvironment[name] = value;
            ::unsetenv(name);
        }
        ::setenv("HOME", (temp.Path() + "/home").c_str(), 1);
        savedFolder = fs::current_path();
        fs::create_directories(temp.Path() + "/cwd");
        fs::current_path(temp.Path() + "/cwd");
        CLog::Instance().Open(temp.Path() + "/Log.html");
    }
    void TearDown() override
    {
        fs::current_path(savedFolder);
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "HOME"})
            ::unsetenv(name);
        for (auto& saved : savedEnvironment)
            ::setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }
    void PointAt(const char* variable, const std::string& folder) { ::setenv(variable, folder.c_str(), 1); }
    std::string Temp(const std::string& relative) const { return temp.Path() + "/" + relative; }

    // Files whose names start with "writetest" anywhere below folder.
    static int ProbeFilesLeft(const std::string& folder)
    {
        int count = 0;
        std::error_code ignored;
        for (auto& entry : fs::recursive_directory_iterator(folder, ignored))
            count += entry.path().filename().string().rfind("writetest", 0) == 0;
        return count;
    }
    std::string LogText() const
    {
        std::string text;
        host::ReadFile(temp.Path() + "/Log.html", text);
        return text;
    }

    TempDir temp;
    std::map<std::string, std::string> savedEnvironment;
    fs::path savedFolder;
};

const char* const WARNING_ROW = "Warning:</FONT>\r\n\t\t</STRONG></FONT>Unable to find suitable folder to save data.";

TEST_F(DataFolderTest, WritableRoamingFolderWinsWithEveryLevelCreated)
{
    PointAt("XDG_DATA_HOME", Temp("roaming"));
    PointAt("XDG_DATA_DIRS", Temp("common") + ":/usr/share");
    struct Case {
        const char* subPath;
        const char* expected;
    } cases[] = {
        {"Taldor\\Vantrel Quillmere\\SE\\", "Taldor\\Vantrel Quillmere\\SE\\"},
        {"Taldor\\Vantrel Quillmere\\SE", "Taldor\\Vantrel Quillmere\\SE\\"},
        {"Taldor\\Vantrel Quillmere\\CE\\", "Taldor\\Vantrel Quillmere\\CE\\"},
    };
    for (const Case& c : cases) {
        std::string folder = FindSaveFolder(c.subPath, ".\\");
        EXPECT_EQ(Temp("roaming") + "\\" + c.expected, folder) << c.subPath;
        EXPECT_TRUE(fs::is_directory(host::MapWindowsPath(folder))) << c.subPath;
    }
    EXPECT_EQ(0, ProbeFilesLeft(Temp("")));
    EXPECT_FALSE(fs::exists(Temp("common/Taldor")));
    EXPECT_EQ(std::string::npos, LogText().find(WARNING_ROW));
}

TEST_F(DataFolderTest, RefusingRoamingFolderMovesTheChoiceToTheCommonFolder)
{
    PointAt("XDG_DATA_HOME", REFUSING_FOLDER);
    PointAt("XDG_DATA_DIRS", Temp("common"));
    EXPECT_EQ(Temp("common") + "\\Taldor\\Vantrel Quillmere\\SE\\", FindSaveFolder("Taldor\\Vantrel Quillmere\\SE\\", ".\\"));
    EXPECT_EQ(0, ProbeFilesLeft(Temp("common")));
}

// The local folder is the roaming one on this platform; a roaming folder
// that cannot be had at all (here under a plain file) leaves the choice to
// the common folder.
TEST_F(DataFolderTest, UnavailableRoamingFolderMovesTheChoiceToTheCommonFolder)
{
    temp.Put("plain-file", "not a folder");
    PointAt("XDG_DATA_HOME", Temp("plain-file/share"));
    PointAt("XDG_DATA_DIRS", Temp("common"));
    EXPECT_EQ("", GetFolderPath(SHELL_FOLDER_ROAMING_APP_DATA, "Taldor\\"));
    fs::current_path(REFUSING_FOLDER);
    EXPECT_EQ(Temp("common") + "\\Taldor\\", FindSaveFolder("Taldor", ".\\"));
}

TEST_F(DataFolderTest, NothingWritableGivesTheFallbackAndTheWarningRow)
{
    PointAt("XDG_DATA_HOME", REFUSING_FOLDER);
    PointAt("XDG_DATA_DIRS", REFUSING_FOLDER);
    EXPECT_EQ(".\\", FindSaveFolder("Taldor\\Vantrel Quillmere\\SE\\", ".\\"));
    EXPECT_NE(std::string::npos, LogText().find(WARNING_ROW));
}

// A folder the shell cannot give is the current folder, which the probe
// then tests: writable, it is the answer; refusing, the fallback is.
TEST_F(DataFolderTest, FoldersThatCannotBeHadLeaveTheCurrentFolder)
{
    temp.Put("plain-file", "not a folder");
    PointAt("XDG_DATA_HOME", Temp("plain-file/share"));
    PointAt("XDG_DATA_DIRS", Temp("plain-file/common"));
    EXPECT_EQ("", FindSaveFolder("Taldor\\", ".\\"));
    EXPECT_EQ(0, ProbeFilesLeft(Temp("cwd")));
    EXPECT_EQ(std::string::npos, LogText().find(WARNING_ROW));

    fs::current_path(REFUSING_FOLDER);
    EXPECT_EQ(".\\", FindSaveFolder("Taldor\\", ".\\"));
    EXPECT_NE(std::string::npos, LogText().find(WARNING_ROW));
}

TEST_F(DataFolderTest, ProbeNeverTouchesAUsersOwnFileOfTheProbeName)
{
    PointAt("XDG_DATA_HOME", Temp("roaming"));
    temp.Put("roaming/Taldor/writetest.dat", "the user's own notes");
    EXPECT_EQ(Temp("roaming") + "\\Taldor\\", FindSaveFolder("Taldor\\", ".\\"));
    std::string kept;
    ASSERT_TRUE(host::ReadFile(Temp("roaming/Taldor/writetest.dat"), kept));
    EXPECT_EQ("the user's own notes", kept);
    EXPECT_EQ(1, ProbeFilesLeft(Temp("roaming")));
}

TEST_F(DataFolderTest, StandardFoldersFollowTheEnvironment)
{
    // Unset or relative data home: the one under HOME.
    PointAt("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(Temp("home/.local/share") + "\\App\\", GetFolderPath(SHELL_FOLDER_LOCAL_APP_DATA, "App"));
    EXPECT_TRUE(fs::is_directory(Temp("home/.local/share/App")));

    // Documents: the user-dirs file first, then ~/Documents.
    EXPECT_EQ(Temp("home/Documents") + "\\\\", GetFolderPath(SHELL_FOLDER_DOCUMENTS, ""));
    temp.Put("home/.config/user-dirs.dirs", "# written by a tool\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(Temp("home/Papers") + "\\Game\\", GetFolderPath(SHELL_FOLDER_DOCUMENTS, "Game\\"));
    EXPECT_TRUE(fs::is_directory(Temp("home/Papers/Game")));

    EXPECT_EQ("", GetFolderPath(12345, "App"));
}

TEST_F(DataFolderTest, CreateFolderPathCreatesEveryLevel)
{
    EXPECT_EQ("saves\\slot one\\a\\", CreateFolderPath("saves\\slot one\\a"));
    EXPECT_TRUE(fs::is_directory(Temp("cwd/saves/slot one/a")));
    EXPECT_EQ(Temp("abs/b") + "\\", CreateFolderPath(Temp("abs/b")));
    EXPECT_TRUE(fs::is_directory(Temp("abs/b")));
}

}  // namespace

namespace {

// A folder that holds the saved games but cannot be written (full, or
// read-only) is named in the log together with the folder used; one that
// holds nothing is passed over as before. Root writes everywhere, so the
// probe's refusal is given by the test.
TEST_F(DataFolderTest, AFolderHoldingTheSavedGamesIsNeverPassedOverSilently)
{
    const std::string full = Temp("full") + "\\", empty = Temp("empty") + "\\", spare = Temp("spare") + "\\";
    temp.Put("full/data/users.xml", "<Players/>");
    fs::create_directories(Temp("empty"));
    fs::create_directories(Temp("spare"));
    const auto onlySpare = [&](const std::string& folder) { return folder == spare; };

    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::string chosen;
        bool reported;
    };
    const Case cases[] = {
        {"an empty folder passed over", {empty, spare}, spare, false},
        {"the saved games passed over", {full, spare}, spare, true},
        {"the saved games passed over for the fallback", {full, empty}, ".\\", true},
        {"the saved games written", {spare, full}, spare, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLog::Instance().Open(Temp(std::string(c.what) + ".html"));
        // The choice tells; showing the person is the caller's.
        testing::internal::CaptureStderr();
        const SaveFolderChoice choice = ChooseSaveFolder(c.folders, onlySpare, ".\\", "data\\users.xml", KeptSavesIn());
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "a message box was shown";
        EXPECT_EQ(c.chosen, choice.folder);
        EXPECT_EQ(c.reported, choice.passedOver.has_value());
        if (c.reported)
            EXPECT_EQ(full, choice.passedOver.value_or(""));
        std::string log;
        host::ReadFile(Temp(std::string(c.what) + ".html"), log);
        // Log rows write paths with "/" only.
        const bool reported = log.find("The folder " + Temp("full") + "/ holds the saved games but cannot be written; "
                                       "the game uses " + LogPath(c.chosen) + " instead.") != std::string::npos;
        EXPECT_EQ(c.reported, reported) << log;
    }
}

// A run that could not write the first folder kept its players further on
// (a later folder, or the fallback); once the first folder is chosen again,
// the saves there that the first lacks or holds an earlier save of (by the
// save counter, whatever the files' times) are named with both folders and
// the players. Saves as far or behind, or the chosen folder itself named
// twice, are not; nor is a folder passed over and named again later (the
// order names the roaming folder twice on this platform), which its own row
// names.
TEST_F(DataFolderTest, SavesAheadOfTheChosenFolderLeftInALaterFolderAreNamed)
{
    const std::string first = Temp("first") + "\\", later = Temp("later") + "\\", fallback = Temp("fallback") + "\\";
    for (const char* folder : {"first", "later", "fallback"})
        fs::create_directories(Temp(folder));
    const auto onlyFirst = [&](const std::string& folder) { return folder == first; };
    // What the game tells of each folder: a player and its save counter.
    typedef std::map<std::string, std::vector<std::pair<const char*, int>>> Kept;
    struct Case {
        const char* what;
        Kept kept;
        std::vector<std::string> folders;
        std::string leftBehind;            // empty: none
        std::vector<const char*> players;  // named with it
        std::string passedOver;            // empty: none
    };
    const Case cases[] = {
        {"a later save in the fallback", {{first, {{"Bob", 3}}}, {fallback, {{"Bob", 5}}}}, {first}, fallback, {"Bob"}, ""},
        {"a player the first lacks", {{first, {{"Anna", 9}}}, {later, {{"Anna", 2}, {"Cy", 1}}}}, {first, later}, later,
         {"Cy"}, ""},
        {"only in the fallback", {{fallback, {{"Cy", 1}, {"Bob", 1}}}}, {first}, fallback, {"Cy", "Bob"}, ""},
        {"an earlier save in the fallback", {{first, {{"Bob", 5}}}, {fallback, {{"Bob", 3}}}}, {first}, "", {}, ""},
        {"the same save in both", {{first, {{"Bob", 5}}}, {later, {{"Bob", 5}}}}, {first, later}, "", {}, ""},
        {"the chosen folder named again", {{first, {{"Bob", 5}}}}, {first, Temp("first") + "/"}, "", {}, ""},
        {"nowhere else", {{first, {{"Bob", 5}}}}, {first, later}, "", {}, ""},
        {"a passed-over folder named again", {{later, {{"Bob", 5}}}}, {later, first, later}, "", {}, later},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of any time: only the counters count.
        fs::remove_all(Temp("later/data"));
        temp.Put("later/data/users.xml", "<Players/>");
        std::map<std::string, int> looks;  // by folder
        const auto keptSavesIn = [&](const std::string& folder) {
            ++looks[folder];
            std::vector<KeptSave> saves;
            const auto kept = c.kept.find(folder);
            if (kept != c.kept.end())
                for (const auto& save : kept->second)
                    saves.push_back({save.first, std::string("data\\") + save.first + "_state.xml", save.second});
            return saves;
        };
        const std::string page = Temp(std::string(c.what) + ".html");
        CLog::Instance().Open(page);
        const SaveFolderChoice choice = ChooseSaveFolder(c.folders, onlyFirst, fallback, "data\\users.xml", keptSavesIn);
        EXPECT_EQ(first, choice.folder);
        EXPECT_EQ(c.passedOver, choice.passedOver.value_or(""));
        EXPECT_EQ(c.leftBehind, choice.leftBehind.value_or(""));
        // Each folder is looked in once at most; the chosen one, whose saves
        // the game reads when it loads its players, only when another folder
        // holds saves to weigh against it or one was passed over.
        for (const auto& folder : looks)
            EXPECT_EQ(1, folder.second) << folder.first;
        const bool savesElsewhere =
            std::any_of(c.kept.begin(), c.kept.end(), [&](const Kept::value_type& kept) { return kept.first != first; });
        EXPECT_EQ(savesElsewhere || !c.passedOver.empty(), looks.count(first) == 1);
        std::string names, files, inWords;
        for (const char* player : c.players) {
            names += std::string(names.empty() ? "" : ", ") + "\"" + player + "\"";
            files += std::string(files.empty() ? "" : ", ") + "data/" + player + "_state.xml";
            inWords += std::string(inWords.empty() ? "" : " and ") + player;
        }
        std::string log;
        host::ReadFile(page, log);
        const std::string row = "The folder " + LogPath(c.leftBehind) + " holds saved games that " + LogPath(first) +
                                " lacks or holds earlier saves of: " + names +
                                ", left there by a run that could not write it; the game uses " + LogPath(first) +
                                ". To play on with them, copy " + files +
                                " from the first folder into the second while the game is closed.";
        if (c.leftBehind.empty()) {
            // No folder named at all, whatever the row would say.
            EXPECT_EQ(std::string::npos, log.find(" holds saved games that ")) << log;
            continue;
        }
        EXPECT_NE(std::string::npos, log.find(row)) << log;
        const std::string message = LeftBehindMessage(choice);
        EXPECT_NE(std::string::npos, message.find("The saved games of " + inWords + " are in\n" +
                                                  host::MapWindowsPath(c.leftBehind) + "\nand not in, or further than "
                                                  "those in,\n" + host::MapWindowsPath(first) + "\n"))
            << message;
        for (const char* player : c.players)
            EXPECT_NE(std::string::npos, message.find(std::string("\ndata/") + player + "_state.xml")) << message;
    }
}

// The current folder (the empty folder) holding the saved games is passed
// over with a word like any other, and the message names it in words.
TEST_F(DataFolderTest, TheMessageNamesThePassedOverFolderAndTheOneUsed)
{
    temp.Put("cwd/data/users.xml", "<Players/>");
    const auto nothing = [](const std::string&) { return false; };
    const SaveFolderChoice choice = ChooseSaveFolder({""}, nothing, "", "data\\users.xml", KeptSavesIn());
    ASSERT_TRUE(choice.passedOver.has_value());
    EXPECT_EQ("", *choice.passedOver);
    EXPECT_EQ("The saved games in\n\ncannot be written (the disk may be full or the folder read-only).\n\n"
              "The game keeps its files in\nthe current folder\ninstead, where your players are not. Free the folder "
              "and start the game again to play on with them.",
              PassedOverMessage(choice));
}

// The folders come as the folder search builds them, the shell folder in
// this system's form and the sub-path the Windows way; the person reads
// each with one kind of separator.
TEST_F(DataFolderTest, TheMessageWritesEachFolderWithOneSeparator)
{
    struct Case {
        const char* passedOver;
        const char* used;
        const char* passedOverInWords;
        const char* usedInWords;
    };
    const Case cases[] = {
        {"/usr/local/share\\Taldor Game Studios\\Vantrel Quillmere\\SE\\", "/home/ann/.local/share\\Taldor\\",
         "/usr/local/share/Taldor Game Studios/Vantrel Quillmere/SE/", "/home/ann/.local/share/Taldor/"},
        {"/srv/games\\SE\\", ".\\", "/srv/games/SE/", "./"},
        {"/srv/games/SE/", "", "/srv/games/SE/", "the current folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passedOver);
        SaveFolderChoice choice;
        choice.folder = c.used;
        choice.passedOver = std::string(c.passedOver);
        const std::string message = PassedOverMessage(choice);
        EXPECT_EQ(std::string::npos, message.find('\\')) << message;
        EXPECT_NE(std::string::npos, message.find(std::string("The saved games in\n") + c.passedOverInWords + "\n"))
            << message;
        EXPECT_NE(std::string::npos, message.find(std::string("files in\n") + c.usedInWords + "\ninstead")) << message;
    }
}

// Probing writes a file; the folder chosen is probed once.
TEST_F(DataFolderTest, EachFolderIsProbedOnce)
{
    fs::create_directories(Temp("roaming/Taldor"));
    PointAt("XDG_DATA_HOME", Temp("roaming"));
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, Temp("roaming/Taldor").c_str(), IN_CREATE), 0);

    EXPECT_EQ(Temp("roaming") + "\\Taldor\\", FindSaveFolderKeeping("Taldor\\", ".\\", "data\\users.xml", KeptSavesIn()).folder);

    int probes = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t size; (size = read(watcher, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + size;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            probes += event->len && std::string(event->name).rfind("writetest", 0) == 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    EXPECT_EQ(1, probes);
}

}  // namespace
