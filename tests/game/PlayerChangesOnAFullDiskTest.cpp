// Making and deleting a player when the disk is full: the program `game`
// started in a mount namespace of its own, whose players' folder is a small
// file system with only a few pages free. A change that fits is made; one
// that cannot be saved is undone, says false and leaves an Error row, and
// the next start finds the players as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Norvane/Core/Log/LogPage.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/FileNames.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

// Run by a shell in the new namespace: mounts a small file system on the
// players' folder ($1), copies in what the test kept for it ($3), fills it
// until $2 pages are free, runs the program (the rest), then hands the
// folder's files back in $3. The mount ends with the namespace.
const char* const kFullDiskRunScript = R"sh(
folder=$1 pages=$2 kept=$3
shift 3
mount -t tmpfs -o size=1m tmpfs "$folder" || exit 77
cp -a "$kept/." "$folder/" && rm -rf "$kept" && mkdir "$kept" || exit 78
free=$(stat -f -c %a "$folder") page=$(stat -f -c %S "$folder")
head -c $(( (free - pages) * page )) /dev/zero > "$folder/fill"
[ "$(stat -f -c %a "$folder")" = "$pages" ] || { echo "not $pages pages free" >&2; exit 79; }
"$@"
code=$?
rm "$folder/fill"
cp -a "$folder/." "$kept/" || exit 78
exit $code
)sh";

struct FullDiskCase {
    int freePages;
    bool changeFits;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.freePages << " pages free"; }

std::string FreePagesName(const ::testing::TestParamInfo<FullDiskCase>& info)
{
    return std::to_string(info.param.freePages) + "PagesFree";
}

class FullDiskRun : public sample_run::Fixture, public ::testing::WithParamInterface<FullDiskCase>
{
protected:
    FullDiskRun() : Fixture(GAME_PROGRAM, "game") {}

    void SetUp() override
    {
        // Root in a namespace of its own may mount; elsewhere it may not.
        const fs::path probe = fs::path(m_root.Path()) / "probe";
        fs::create_directory(probe);
        const fs::path why = fs::path(m_root.Path()) / "probe.txt";
        if (RunProgram("/usr/bin/unshare", m_root.Path(), {}, why.string(),
                       {"-m", "--", "/bin/sh", "-c", "mount -t tmpfs tmpfs \"$1\"", "sh", probe.string()}) != 0)
            GTEST_SKIP() << "no file system of its own can be mounted here: " << FileContents(why);
    }

    // A quick run of the game that first runs script; its exit code.
    int Run(const std::string& script) { return RunIn({}, script); }

    // The same run with the players' folder full but for freePages pages;
    // afterwards the folder holds what the run left there.
    int RunOnFullDisk(const std::string& script, int freePages)
    {
        const fs::path kept = fs::path(m_root.Path()) / "kept";
        fs::rename(PlayersFolder(), kept);
        fs::create_directory(PlayersFolder());
        const int code = RunIn({"-m", "--", "/bin/sh", "-c", kFullDiskRunScript, "sh", PlayersFolder().string(),
                                std::to_string(freePages), kept.string()},
                               script);
        fs::remove_all(PlayersFolder());
        fs::rename(kept, PlayersFolder());
        return code;
    }

    fs::path PlayersFolder() const { return DataFolder() / "data"; }

    // The names of the files in the players' folder.
    std::vector<std::string> Files() const { return FileNamesIn(PlayersFolder()); }

    // The log page of every run so far.
    std::string Page() const { return host::FromCrLf(FileContents(DataFolder() / "Log.html")); }

    static std::string ErrorRow(const std::string& text) { return std::string(LOG_LEVEL_ERROR) + text; }
    static std::string ScriptRow(const std::string& text) { return "Lua: " + text; }

private:
    // The game, started through unshare with namespaceWords when given.
    int RunIn(const std::vector<std::string>& namespaceWords, const std::string& script)
    {
        const std::map<std::string, std::string> variables = QuickRunVariables(script);
        const std::string game = (m_run / "game").string();
        if (namespaceWords.empty())
            return RunProgram(game, m_run.string(), variables, Stderr().string());
        std::vector<std::string> words = namespaceWords;
        words.push_back(game);
        return RunProgram("/usr/bin/unshare", m_run.string(), variables, Stderr().string(), words);
    }
};

using NewPlayerOnAFullDisk = FullDiskRun;
using DeletedPlayerOnAFullDisk = FullDiskRun;

// Zed's damaged state file and a side file holding its progress, left by
// an earlier Zed listed nowhere (a sound state file alone would be found as
// a player at the start), are set aside when a new Zed is made. A Zed that
// could not be written puts them back as they were, so that a damaged list
// finds Zed again.
TEST_P(NewPlayerOnAFullDisk, PutsBackTheFilesLeftUnderItsName)
{
    ASSERT_EQ(0, Run("GM:AddPlayer('Anna') GM:AddPlayer('Zed') GM:GetPlayer('Zed').gameState:SetState('door', 'open')"))
        << FileContents(Stderr());
    const std::string zed = FileContents(PlayersFolder() / "Zed_state.xml");
    ASSERT_NE(std::string::npos, zed.find("door"));
    ASSERT_EQ(0, Run("GM:DeletePlayer('Zed')")) << FileContents(Stderr());
    std::string damaged = zed;
    damaged.replace(damaged.find("open"), 4, "shut");
    std::ofstream(PlayersFolder() / "Zed_state.xml", std::ios::binary) << damaged;
    std::ofstream(PlayersFolder() / "Zed_state.xml.new-1", std::ios::binary) << zed;

    ASSERT_EQ(0, RunOnFullDisk("Log('made: ' .. tostring(GM:AddPlayer('Zed')))", GetParam().freePages))
        << FileContents(Stderr());
    const std::string page = Page();
    if (GetParam().changeFits) {
        EXPECT_NE(std::string::npos, page.find(ScriptRow("made: true"))) << page;
        EXPECT_EQ(damaged, FileContents(PlayersFolder() / "Zed_state.xml.old-1"));
        EXPECT_EQ(zed, FileContents(PlayersFolder() / "Zed_state.xml.new-1.old-1"));
    } else {
        EXPECT_NE(std::string::npos, page.find(ScriptRow("made: false"))) << page;
        EXPECT_NE(std::string::npos, page.find(ErrorRow("Player not made: \"Zed\""))) << page;
        EXPECT_EQ((std::vector<std::string>{"Anna_state.xml", "Zed_state.xml", "Zed_state.xml.new-1", "users.xml"}),
                  Files());
        EXPECT_EQ(damaged, FileContents(PlayersFolder() / "Zed_state.xml"));
        EXPECT_EQ(zed, FileContents(PlayersFolder() / "Zed_state.xml.new-1"));
    }

    std::ofstream(PlayersFolder() / "users.xml") << "not xml at all";
    ASSERT_EQ(0, Run("local zed = GM:GetPlayer('Zed') "
                     "Log('Zed found: ' .. tostring(zed ~= nil) .. ', door open: ' .. "
                     "tostring(zed ~= nil and zed.gameState:HasState('door')))"))
        << FileContents(Stderr());
    const std::string found = GetParam().changeFits ? "Zed found: true, door open: false" :
                                                      "Zed found: true, door open: true";
    EXPECT_NE(std::string::npos, Page().find(ScriptRow(found))) << Page();
}

// Making a player writes its state file and the list: two pages.
INSTANTIATE_TEST_SUITE_P(Pages, NewPlayerOnAFullDisk,
                         ::testing::Values(FullDiskCase{0, false}, FullDiskCase{1, false}, FullDiskCase{2, true}),
                         FreePagesName);

// Deleting the current player: a delete that cannot be saved leaves the
// player listed, current and with its progress, in this run and the next.
TEST_P(DeletedPlayerOnAFullDisk, StaysWhenTheListCannotBeSaved)
{
    ASSERT_EQ(0, Run("GM:AddPlayer('Anna') GM:AddPlayer('Bob') GM:GetPlayer('Bob').gameState:SetState('door', 'open') "
                     "GM:SetCurrPlayer('Bob', true)"))
        << FileContents(Stderr());
    const std::string bob = FileContents(PlayersFolder() / "Bob_state.xml");
    const std::string players = "local current = GM:GetCurrPlayer() "
                                "Log('players: ' .. GM:GetProfilesCount() .. ', current: ' .. "
                                "(current and current.name or 'none'))";

    ASSERT_EQ(0, RunOnFullDisk("Log('deleted: ' .. tostring(GM:DeletePlayer('Bob'))) " + players,
                               GetParam().freePages))
        << FileContents(Stderr());
    const std::string page = Page();
    if (GetParam().changeFits) {
        EXPECT_NE(std::string::npos, page.find(ScriptRow("deleted: true"))) << page;
        EXPECT_NE(std::string::npos, page.find(ScriptRow("players: 1, current: Anna"))) << page;
        EXPECT_FALSE(fs::exists(PlayersFolder() / "Bob_state.xml"));
    } else {
        EXPECT_NE(std::string::npos, page.find(ScriptRow("deleted: false"))) << page;
        EXPECT_NE(std::string::npos, page.find(ScriptRow("players: 2, current: Bob"))) << page;
        EXPECT_NE(std::string::npos, page.find(ErrorRow("Player not deleted: \"Bob\""))) << page;
        EXPECT_EQ(bob, FileContents(PlayersFolder() / "Bob_state.xml"));
    }

    ASSERT_EQ(0, Run("Log('next start') " + players)) << FileContents(Stderr());
    const std::string next = Page().substr(Page().rfind(ScriptRow("next start")));
    EXPECT_NE(std::string::npos,
              next.find(ScriptRow(GetParam().changeFits ? "players: 1, current: Anna" : "players: 2, current: Bob")))
        << next;
}

// The list alone is written: one page.
INSTANTIATE_TEST_SUITE_P(Pages, DeletedPlayerOnAFullDisk,
                         ::testing::Values(FullDiskCase{0, false}, FullDiskCase{1, true}, FullDiskCase{2, true}),
                         FreePagesName);

}  // namespace
