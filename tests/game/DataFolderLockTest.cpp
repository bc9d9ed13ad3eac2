// Two starts of the program `game` on one data folder: while the first runs,
// a second one ends at once and writes nothing into the folder, so that it
// can never write its stale players over the first one's. A first game that
// was killed leaves the folder free. A folder moved, deleted or put back as a
// copy of itself under a running game is said, and saved into only where
// the game may.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/CountOf.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "support/ScopedEnv.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

// What the first game says once it has started (and so holds its folder);
// it then waits for its standard input to close.
const char* const kHoldingLine = "holding the data folder";

// A run of the game whose standard input and output are pipes of the test.
class HeldRun
{
public:
    HeldRun(const fs::path& program, const fs::path& folder, const std::map<std::string, std::string>& variables,
            const fs::path& stderrFile)
    {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        std::list<ScopedEnv> environment;
        for (const auto& variable : variables)
            environment.emplace_back(variable.first.c_str(), variable.second);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_pid = Spawn(program.string(), {program.string()}, environ, actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = ::fdopen(output[0], "r");
    }

    ~HeldRun()
    {
        if (m_pid > 0)
            Kill();
        LetGo();
        if (m_output)
            std::fclose(m_output);
    }

    // Reads the game's output until it says it holds its folder; false when
    // the output ended first.
    bool WaitUntilHolding()
    {
        char line[4096];
        while (m_output && std::fgets(line, sizeof line, m_output))
            if (std::string(line).find(kHoldingLine) != std::string::npos)
                return true;
        return false;
    }

    // Lets the game go on to its end; its exit code.
    int Finish()
    {
        LetGo();
        return Wait();
    }

    // Ends the game as a crash or the system would.
    void Kill()
    {
        // -1 would be every process this user may signal.
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        Wait();
    }

private:
    void LetGo()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }

    int Wait()
    {
        const pid_t pid = m_pid;
        m_pid = -1;
        return WaitForExit(pid);
    }

    pid_t m_pid = -1;
    int m_input = -1;
    std::FILE* m_output = nullptr;
};

// The folder and every file below it with its size and modification time
// (a folder's changes when a file is made or removed in it).
std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    files["."] = std::to_string(fs::last_write_time(folder).time_since_epoch().count());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string state = entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("folder");
        state += " " + std::to_string(entry.last_write_time().time_since_epoch().count());
        files[fs::relative(entry.path(), folder).string()] = state;
    }
    return files;
}

class DataFolderLock : public sample_run::Fixture
{
protected:
    DataFolderLock() : Fixture(GAME_PROGRAM, "game") {}

    std::map<std::string, std::string> Variables() const { return QuickRunVariables(); }

    // The first game: started, and holding its folder once this returns;
    // work is a script it runs first, then later once let go.
    std::unique_ptr<HeldRun> StartHoldingGame(const std::string& work = std::string(),
                                              const std::string& later = std::string(),
                                              const fs::path& script = fs::path(),
                                              const fs::path& stderrFile = fs::path())
    {
        const fs::path scriptFile = script.empty() ? m_holdScript : script;
        const fs::path errors = stderrFile.empty() ? Stderr() : stderrFile;
        std::ofstream(scriptFile) << work << "\nio.write('" << kHoldingLine << "\\n') io.flush()\nio.read('*l')\n"
                                  << later << "\n";
        std::map<std::string, std::string> variables = Variables();
        variables["SAMPLE_EXTRA_SCRIPT"] = scriptFile.string();
        auto run = std::make_unique<HeldRun>(m_run / "game", m_run, variables, errors);
        EXPECT_TRUE(run->WaitUntilHolding()) << FileContents(errors);
        return run;
    }

    // The second game, running script once started when one is given.
    int RunSecondGame(const std::string& script = std::string())
    {
        std::map<std::string, std::string> variables = Variables();
        if (!script.empty()) {
            std::ofstream(m_secondScript) << script << "\n";
            variables["SAMPLE_EXTRA_SCRIPT"] = m_secondScript.string();
        }
        return RunProgram((m_run / "game").string(), m_run.string(), variables, m_secondStderr.string());
    }

    fs::path m_holdScript = fs::path(m_root.Path()) / "hold.lua";
    fs::path m_secondScript = fs::path(m_root.Path()) / "second.lua";
    fs::path m_secondStderr = fs::path(m_root.Path()) / "second-stderr.txt";
};

TEST_F(DataFolderLock, ASecondStartOnTheSameFolderSaysSoAndWritesNothing)
{
    std::unique_ptr<HeldRun> first = StartHoldingGame();
    const std::map<std::string, std::string> before = FilesBelow(DataFolder());
    ASSERT_FALSE(before.empty());

    EXPECT_NE(0, RunSecondGame()) << "a refused start ends as a failed one";
    EXPECT_NE(std::string::npos, FileContents(m_secondStderr).find("Error: The game is already running"))
        << FileContents(m_secondStderr);
    EXPECT_EQ(before, FilesBelow(DataFolder())) << "the second game wrote into the data folder";

    EXPECT_EQ(0, first->Finish()) << FileContents(Stderr());
    const std::string page = FileContents(DataFolder() / "Log.html");
    EXPECT_NE(std::string::npos, page.find("PAL is destroyed.")) << "the first game ran to its end";
    EXPECT_EQ(std::string::npos, page.find("in use")) << "the second game wrote into the first one's log";
}

// Whatever stands in the data folder under the lock file's old name (a
// folder, a link that leads nowhere or a working one, a pipe) neither lets
// a second game play beside the first nor is touched.
TEST_F(DataFolderLock, NothingAtTheOldLockFilesNameLetsASecondStartPlay)
{
    using testsupport::InPlace;
    const std::string lockFile = (DataFolder() / "game.lock").string();
    const std::string linkedTo = m_root.Path() + "/elsewhere/lock";
    for (InPlace kind : {InPlace::Folder, InPlace::LinkToNowhere, InPlace::WorkingLink, InPlace::Pipe}) {
        SCOPED_TRACE(testsupport::InPlaceName(kind));
        fs::create_directories(DataFolder());
        fs::remove_all(fs::path(linkedTo).parent_path());
        testsupport::PutInPlace(kind, lockFile, "", linkedTo);

        std::unique_ptr<HeldRun> first = StartHoldingGame();
        EXPECT_NE(0, RunSecondGame());
        EXPECT_NE(std::string::npos, FileContents(m_secondStderr).find("Error: The game is already running"))
            << FileContents(m_secondStderr);
        EXPECT_EQ(0, first->Finish()) << FileContents(Stderr());
        EXPECT_EQ(std::string::npos, FileContents(DataFolder() / "Log.html").find("cannot be locked"));
        EXPECT_TRUE(testsupport::StillInPlace(kind, lockFile, "", linkedTo));
        fs::remove_all(lockFile);
    }
}

// The folder is renamed while the first game holds it, and a second game
// starts on a new folder at the old path and makes its player there. The
// first game's files go with its folder: its end-of-game save lands there,
// nothing of it in the second game's folder, and its log says so.
TEST_F(DataFolderLock, AFolderRenamedWhileHeldTakesTheGamesFilesAlong)
{
    std::unique_ptr<HeldRun> first = StartHoldingGame("GM:AddPlayer('Ann')");
    const fs::path moved = DataFolder().string() + " moved";
    fs::rename(DataFolder(), moved);

    ASSERT_EQ(0, RunSecondGame("GM:AddPlayer('Bee')")) << FileContents(m_secondStderr);
    const std::map<std::string, std::string> second = FilesBelow(DataFolder());
    EXPECT_EQ(0, first->Finish()) << FileContents(Stderr());

    EXPECT_EQ(second, FilesBelow(DataFolder())) << "the first game wrote into the second one's folder";
    EXPECT_NE(std::string::npos, FileContents(DataFolder() / "data" / "users.xml").find("\"Bee\""));
    const std::string kept = FileContents(moved / "data" / "users.xml");
    EXPECT_NE(std::string::npos, kept.find("\"Ann\"")) << kept;
    EXPECT_EQ(std::string::npos, kept.find("\"Bee\"")) << kept;
    const std::string page = host::FromCrLf(FileContents(moved / "Log.html"));
    EXPECT_NE(std::string::npos, page.find(std::string(LOG_LEVEL_ERROR) + "The data folder " +
                                           LogPath(DataFolder().string() + "/") + " was moved to " +
                                           LogPath(fs::canonical(moved).string() + "/")))
        << page;
    EXPECT_NE(std::string::npos, page.find("PAL is destroyed.")) << "the first game's log went with its folder";
}

// What becomes of the held folder while the first game runs, after it has
// saved its player Ann; the game then makes Cal and ends.
struct FolderChange {
    const char* name;
    // Changes the folder; where the game's progress is to land from then
    // on (empty: nowhere).
    fs::path (*change)(const fs::path& folder, const fs::path& root);
    // Started at the folder's path after the change, still running when the
    // first game goes on: a second game, which makes Bee.
    bool secondGame;
    // On the first game's standard error, each once (the Warning! boxes and
    // what is said at exit).
    std::vector<std::string> said;
    // The row in the log where the progress lands.
    enum class Row { None, Taken, Moved } row;
    int exitCode;
};

// The folder moved as a move between file systems does it: copied to to,
// then deleted.
void MoveFolderByCopy(const fs::path& folder, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy(folder, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(folder);
}

// As "cp -a SE SE.copy && rm -rf SE && mv SE.copy SE" does.
fs::path CopyPutBack(const fs::path& folder, const fs::path&)
{
    const fs::path copy = folder.string() + ".copy";
    MoveFolderByCopy(folder, copy);
    fs::rename(copy, folder);
    return folder;
}

// Moved to another file system, with a link at its path.
fs::path MovedWithALinkLeft(const fs::path& folder, const fs::path& root)
{
    const fs::path elsewhere = root / "other-disk" / "SE";
    MoveFolderByCopy(folder, elsewhere);
    fs::create_directory_symlink(elsewhere, folder);
    return elsewhere;
}

fs::path MovedWithNothingLeft(const fs::path& folder, const fs::path& root)
{
    const fs::path elsewhere = root / "backup" / "SE";
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder, elsewhere);
    return elsewhere;
}

// Renamed, and a new folder of the person's made at its path.
fs::path RenamedWithANewFolderAtItsPath(const fs::path& folder, const fs::path&)
{
    const fs::path renamed = folder.string() + " old";
    fs::rename(folder, renamed);
    fs::create_directory(folder);
    return renamed;
}

fs::path DeletedOutright(const fs::path& folder, const fs::path&)
{
    fs::remove_all(folder);
    return fs::path();
}

void PrintTo(const FolderChange& change, std::ostream* out) { *out << change.name; }

class DataFolderChangedUnderTheGame : public DataFolderLock, public ::testing::WithParamInterface<FolderChange>
{
protected:
    // Whether the next start on the data folder finds the players.
    std::string FoundAtTheNextStart(const std::vector<std::string>& players)
    {
        const fs::path found = fs::path(m_root.Path()) / "found.txt";
        std::string script = "local f = io.open('" + found.string() + "', 'w')\n";
        for (const std::string& player : players)
            script += "f:write('" + player + "=' .. tostring(GM:GetPlayer('" + player + "') ~= nil) .. ' ')\n";
        EXPECT_EQ(0, RunSecondGame(script + "f:close()")) << FileContents(m_secondStderr);
        return FileContents(found);
    }
};

TEST_P(DataFolderChangedUnderTheGame, IsSaidAndSavesOnlyWhereTheGameMay)
{
    const FolderChange& c = GetParam();
    std::unique_ptr<HeldRun> first = StartHoldingGame("GM:AddPlayer('Ann')", "GM:AddPlayer('Cal')");
    const fs::path landing = c.change(DataFolder(), m_root.Path());
    const fs::path secondErrors = fs::path(m_root.Path()) / "second-holder-stderr.txt";
    std::unique_ptr<HeldRun> second;
    if (c.secondGame)
        second =
            StartHoldingGame("GM:AddPlayer('Bee')", "", fs::path(m_root.Path()) / "second-hold.lua", secondErrors);

    EXPECT_EQ(c.exitCode, first->Finish()) << FileContents(Stderr());
    const std::string errors = FileContents(Stderr());
    for (const std::string& said : c.said)
        EXPECT_EQ(1, CountOf(errors, said)) << said << "\n" << errors;
    if (c.said.empty())
        EXPECT_EQ(std::string::npos, errors.find("Warning!")) << errors;

    if (second) {
        EXPECT_EQ(0, second->Finish()) << FileContents(secondErrors);
        EXPECT_EQ(std::string::npos, FileContents(DataFolder() / "Log.html").find("while the game ran"))
            << "the first game wrote into the second one's log";
        EXPECT_EQ("Ann=false Bee=true Cal=false ", FoundAtTheNextStart({"Ann", "Bee", "Cal"}))
            << "the second game's players are not its own";
        return;
    }
    const std::string page = host::FromCrLf(FileContents(landing / "Log.html"));
    const std::string folder = LogPath(DataFolder().string() + "/");
    if (c.row == FolderChange::Row::Taken)
        EXPECT_NE(std::string::npos, page.find(std::string(LOG_LEVEL_WARNING) + "The data folder " + folder +
                                               " was deleted while the game ran; the game saves into the folder "
                                               "now at its path ("))
            << page;
    if (c.row == FolderChange::Row::Moved) {
        EXPECT_NE(std::string::npos, page.find(std::string(LOG_LEVEL_ERROR) + "The data folder " + folder +
                                               " was moved to " + LogPath(fs::canonical(landing).string() + "/")))
            << page;
        if (fs::exists(DataFolder()))
            EXPECT_TRUE(fs::is_empty(DataFolder())) << "written into the folder at the old path";
        // As the game advises: the folder is put back where it was.
        fs::remove_all(DataFolder());
        fs::rename(landing, DataFolder());
    }
    EXPECT_EQ("Ann=true Cal=true ", FoundAtTheNextStart({"Ann", "Cal"}));
}

const std::string kMovedBox = "Warning!: The game's save folder was moved while the game ran";

INSTANTIATE_TEST_SUITE_P(
    SaveFolder, DataFolderChangedUnderTheGame,
    ::testing::Values(
        FolderChange{"CopyPutBack", &CopyPutBack, false, {}, FolderChange::Row::Taken, 0},
        FolderChange{"MovedWithALinkLeftAtItsPath", &MovedWithALinkLeft, false, {}, FolderChange::Row::Taken, 0},
        FolderChange{"MovedWithNothingLeftAtItsPath", &MovedWithNothingLeft, false, {kMovedBox},
                     FolderChange::Row::Moved, 0},
        FolderChange{"RenamedWithANewFolderAtItsPath", &RenamedWithANewFolderAtItsPath, false, {kMovedBox},
                     FolderChange::Row::Moved, 0},
        FolderChange{"DeletedAndMadeAgainByASecondGame", &DeletedOutright, true,
                     {"Warning!: The game's save folder was deleted while the game ran",
                      "The game saves nothing more: the folder now at its path is another game's, which this game "
                      "leaves as it is.",
                      "Error: Not saved: the settings, the progress of player \"Ann\" and the player list."},
                     FolderChange::Row::None, 4}),
    [](const ::testing::TestParamInfo<FolderChange>& info) { return std::string(info.param.name); });

TEST_F(DataFolderLock, AKilledGameLeavesTheFolderFree)
{
    StartHoldingGame()->Kill();

    EXPECT_EQ(0, RunSecondGame()) << FileContents(m_secondStderr);
    EXPECT_EQ(std::string::npos, FileContents(m_secondStderr).find("already running")) << FileContents(m_secondStderr);
    EXPECT_NE(std::string::npos, FileContents(DataFolder() / "Log.html").find("PAL is destroyed."));
}

}  // namespace
