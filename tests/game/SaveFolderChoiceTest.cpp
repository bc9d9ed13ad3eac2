// The program `game` choosing its save folder across runs: a run that could
// not write the first folder keeps its players in the next one, and every
// start with the first folder writable again names both folders and those
// players, until the files the message names are copied over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Norvane/Core/Log/LogPage.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

class SaveFolderChoice : public sample_run::Fixture
{
protected:
    SaveFolderChoice() : Fixture(GAME_PROGRAM, "game") {}

    // A quick run of program (the one in the run folder unless given),
    // the run folder the current one, that first runs script; its exit
    // code.
    int Run(const std::string& script, fs::path program = fs::path())
    {
        if (program.empty())
            program = m_run / "game";
        std::map<std::string, std::string> variables = QuickRunVariables(script);
        // The shared folder of the system, next in the order, here below
        // the test's own folder.
        variables["XDG_DATA_DIRS"] = m_root.Path() + "/data-common";
        return RunProgram(program.string(), m_run.string(), variables, Stderr().string());
    }

    // A copy of the program kept in another folder, as an installed game
    // is started from its data.
    fs::path ProgramKeptElsewhere()
    {
        const fs::path program = ProgramFolder() / "game";
        if (!fs::exists(program)) {
            fs::create_directories(ProgramFolder());
            fs::copy_file(m_run / "game", program);
        }
        return program;
    }

    fs::path ProgramFolder() const { return fs::path(m_root.Path()) / "program"; }

    fs::path NextFolder() const
    {
        return fs::path(m_root.Path()) / "data-common" / "Taldor Game Studios" / "Vantrel Quillmere" / "SE";
    }

    // Root writes into any folder: a file in the folder's place is what
    // refuses every writer, as a full disk or a read-only mount would. The
    // folder itself waits beside it (Away()) until it is freed again.
    void RefuseDataFolder()
    {
        fs::rename(DataFolder(), Away());
        std::ofstream(DataFolder()) << "not a folder";
    }
    void FreeDataFolder()
    {
        fs::remove(DataFolder());
        fs::rename(Away(), DataFolder());
    }
    fs::path Away() const { return DataFolder().string() + ".away"; }

    // A quick run that first runs script, in which Say(text) writes text
    // to the answer this returns.
    std::string RunSaying(const std::string& script)
    {
        const fs::path result = fs::path(m_root.Path()) / "result.txt";
        fs::remove(result);
        EXPECT_EQ(0, Run(ScriptSaying(script, result))) << FileContents(Stderr());
        return FileContents(result);
    }

    // The rows of the last run in the data folder's game log.
    std::string LastRunRows() const
    {
        const std::string page = host::FromCrLf(FileContents(DataFolder() / "Log.html"));
        const std::size_t run = page.rfind("Computername:");
        return run == std::string::npos ? page : page.substr(run);
    }
};

// Each line of text after the line that starts with opening, up to the
// next empty line or the end.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& opening)
{
    std::vector<std::string> lines;
    std::size_t at = text.find(opening);
    if (at == std::string::npos)
        return lines;
    at = text.find('\n', at);
    while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != '\n') {
        const std::size_t end = text.find('\n', at + 1);
        lines.push_back(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end;
    }
    return lines;
}

// The text between two markers; empty when either is missing.
std::string TextBetween(const std::string& text, const std::string& before, const std::string& after)
{
    const std::size_t start = text.find(before);
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = text.find(after, start + before.size());
    return end == std::string::npos ? std::string() : text.substr(start + before.size(), end - start - before.size());
}

TEST_F(SaveFolderChoice, PlayersKeptInTheNextFolderAreNamedWhenTheFirstIsWritableAgain)
{
    // Root writes into any folder: a file in the folder's place is what
    // refuses every writer, as a full disk or a read-only mount would.
    fs::create_directories(DataFolder().parent_path());
    std::ofstream(DataFolder()) << "not a folder";
    ASSERT_EQ(0, Run("GM:AddPlayer('Bob')")) << FileContents(Stderr());
    ASSERT_NE(std::string::npos, FileContents(NextFolder() / "data" / "users.xml").find("\"Bob\""))
        << "the run kept its player in the next folder";

    fs::remove(DataFolder());
    fs::create_directory(DataFolder());
    ASSERT_EQ(0, Run("")) << FileContents(Stderr());

    const std::string first = DataFolder().string() + "/", next = NextFolder().string() + "/";
    const std::string message = FileContents(Stderr());
    EXPECT_NE(std::string::npos, message.find("The saved games of Bob are in\n" + next + "\n")) << message;
    EXPECT_NE(std::string::npos, message.find("those in,\n" + first + "\nwhich the game uses")) << message;
    const std::string page = host::FromCrLf(FileContents(DataFolder() / "Log.html"));
    EXPECT_NE(std::string::npos, page.find(std::string(LOG_LEVEL_WARNING) + "The folder " + LogPath(next) +
                                           " holds saved games that " + LogPath(first) +
                                           " lacks or holds earlier saves of: \"Bob\""))
        << page;
}

// Anna and Bob play in the first folder. Cy is made while it cannot be
// written, and Bob plays on in the next folder too; every start with the
// first folder free names the next one with the players it holds ahead, a
// run with no play included. Copying what the message says, while the game
// is closed, brings every player over with its furthest progress, and
// nothing is named any more.
TEST_F(SaveFolderChoice, ProgressKeptInTheNextFolderIsNamedAtEveryStartAndTheAdviceLosesNoPlayer)
{
    const std::string first = DataFolder().string() + "/", next = NextFolder().string() + "/";
    ASSERT_EQ("true;true;", RunSaying(R"(
        Say(GM:AddPlayer("Anna")) Say(GM:AddPlayer("Bob"))
        GM:GetPlayer("Anna").gameState:SetState("level", "1") GM:GetPlayer("Bob").gameState:SetState("level", "1")
    )"));

    RefuseDataFolder();
    ASSERT_EQ("true;", RunSaying(R"(Say(GM:AddPlayer("Cy")) GM:GetPlayer("Cy").gameState:SetState("level", "1"))"));
    FreeDataFolder();

    // Says whether the last start named the next folder, with the players
    // given, in its message and its log row.
    const auto expectNamed = [&](const std::string& players, const std::string& quoted) {
        const std::string message = FileContents(Stderr());
        EXPECT_NE(std::string::npos, message.find("The saved games of " + players + " are in\n" + next +
                                                  "\nand not in, or further than those in,\n" + first + "\n"))
            << message;
        const std::string rows = LastRunRows();
        EXPECT_NE(std::string::npos, rows.find(std::string(LOG_LEVEL_WARNING) + "The folder " + LogPath(next) +
                                               " holds saved games that " + LogPath(first) +
                                               " lacks or holds earlier saves of: " + quoted + ","))
            << rows;
    };
    const std::vector<std::string> starts = {
        R"(GM:GetPlayer("Anna").gameState:SetState("level", "2"))",  // Anna plays on
        "",                                                           // no play
    };
    for (const std::string& script : starts) {
        SCOPED_TRACE("first folder free: " + script);
        ASSERT_EQ("", RunSaying(script));
        expectNamed("Cy", "\"Cy\"");
    }

    // The first folder cannot be written again. The person brings Bob along
    // from it and plays him on in the next folder, which the message says
    // holds Bob and Cy.
    RefuseDataFolder();
    fs::copy_file(Away() / "data" / "Bob_state.xml", NextFolder() / "data" / "Bob_state.xml");
    EXPECT_EQ("2;", RunSaying(R"(
        Say(GM:GetProfilesCount()) GM:GetPlayer("Bob").gameState:SetState("level", "2")
    )"));
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find("The game keeps its files in\n" + next +
                                                             "\ninstead, which holds the saved games of Bob and Cy "
                                                             "only."))
        << FileContents(Stderr());
    FreeDataFolder();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("first folder free again, start " + std::to_string(start));
        ASSERT_EQ("", RunSaying(""));
        expectNamed("Bob and Cy", "\"Bob\", \"Cy\"");
    }

    // The advice, done to the letter.
    const std::string message = FileContents(Stderr());
    const std::string from = TextBetween(message, " are in\n", "\nand not in");
    const std::string into = TextBetween(message, "those in,\n", "\nwhich the game uses");
    const std::vector<std::string> files = LinesAfter(message, "To play on with them, close the game and copy");
    ASSERT_EQ(next, from) << message;
    ASSERT_EQ(first, into) << message;
    ASSERT_EQ(2u, files.size()) << message;
    for (const std::string& file : files)
        fs::copy_file(from + file, into + file, fs::copy_options::overwrite_existing);

    EXPECT_EQ("3;2;2;1;", RunSaying(R"(
        Say(GM:GetProfilesCount())
        for _, name in ipairs({"Anna", "Bob", "Cy"}) do Say(GM:GetPlayer(name).gameState:GetState("level"):Get(0)) end
    )"));
    EXPECT_EQ(std::string::npos, FileContents(Stderr()).find("The saved games of")) << FileContents(Stderr());
    EXPECT_EQ(std::string::npos, LastRunRows().find("holds saved games that")) << LastRunRows();
    EXPECT_NE(std::string::npos, LastRunRows().find("Player \"Cy\" found by its state file"));
}

// No folder of the order can be written, so the game keeps its files in
// the current folder, the one it locks; a program kept in another folder
// than the current one writes none of them there. The next start finds the
// player made.
TEST_F(SaveFolderChoice, FilesKeptInTheCurrentFolderGoThereWhereverTheProgramIs)
{
    // The players go into the run folder's "data": a folder of its own
    // here, not the sample's.
    fs::remove(m_run / "data");
    fs::create_directory(m_run / "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SAMPLE_FOLDER) / "data"))
        fs::create_symlink(entry.path(), m_run / "data" / entry.path().filename());
    // Root writes into any folder: a file in the folder's place refuses
    // every writer.
    for (const fs::path& folder : {DataFolder(), NextFolder()}) {
        fs::create_directories(folder.parent_path());
        std::ofstream(folder) << "not a folder";
    }
    ASSERT_EQ(0, Run("GM:AddPlayer('Bob')", ProgramKeptElsewhere())) << FileContents(Stderr());
    EXPECT_NE(std::string::npos, FileContents(m_run / "data" / "users.xml").find("\"Bob\""));
    EXPECT_TRUE(fs::exists(m_run / "data" / "Bob_state.xml"));
    for (const char* name : {"data", "app.ini", "app.log", "Log.html"})
        EXPECT_FALSE(fs::exists(ProgramFolder() / name)) << name << " was written beside the program";

    ASSERT_EQ(0, Run("Log('players: ' .. GM:GetProfilesCount())", ProgramKeptElsewhere())) << FileContents(Stderr());
    const std::string page = host::FromCrLf(FileContents(m_run / "Log.html"));
    EXPECT_NE(std::string::npos, page.find("players: 1")) << page;
}

}  // namespace
