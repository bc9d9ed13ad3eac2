// The program `game` on a data folder whose "app.ini" or
// "ConsoleHistory.txt" is something other than a plain file of ours: a link
// that works is kept and written through; anything that cannot be read as a
// file is kept as it is, named in one Error row, and never waited on.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "Norvane/Core/Log/LogPage.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/CountOf.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;

namespace {

enum class Kind { WorkingLink, LinkToNowhere, LinkLoop, Folder, Pipe };

struct PlaceCase {
    const char* name;
    const char* file;  // in the data folder
    Kind kind;
    const char* kept;  // what the file a working link leads to holds, at the start
    const char* written;  // and at the end, in part; nullptr: the file cannot be read
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class DataFolderFiles : public sample_run::Fixture, public ::testing::WithParamInterface<PlaceCase>
{
protected:
    DataFolderFiles() : Fixture(GAME_PROGRAM, "game") {}

    // A regression that blocks must not hang the test: the run is ended
    // after a generous while.
    int Run()
    {
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        return RunProgram("/usr/bin/timeout", m_run.string(), variables, Stderr().string(),
                          {"--kill-after=10", "180", (m_run / "game").string()});
    }
};

TEST_P(DataFolderFiles, KeepsWhatStandsThere)
{
    const PlaceCase& c = GetParam();
    fs::create_directories(DataFolder());
    const fs::path file = DataFolder() / c.file;
    const fs::path linked = fs::path(m_root.Path()) / "elsewhere" / c.file;
    switch (c.kind) {
    case Kind::WorkingLink:
        fs::create_directories(linked.parent_path());
        std::ofstream(linked, std::ios::binary) << c.kept;
        fs::create_symlink(linked, file);
        break;
    case Kind::LinkToNowhere: fs::create_symlink(linked, file); break;
    case Kind::LinkLoop: fs::create_symlink(c.file, file); break;
    case Kind::Folder: fs::create_directory(file); break;
    case Kind::Pipe: ASSERT_EQ(0, ::mkfifo(file.c_str(), 0644)); break;
    }

    ASSERT_EQ(0, Run()) << FileContents(Stderr());

    const std::string page = host::FromCrLf(FileContents(DataFolder() / "Log.html"));
    EXPECT_NE(std::string::npos, page.find("PAL is destroyed.")) << "the run ended normally";
    const std::string rowStart = std::string(LOG_LEVEL_ERROR) + file.string();
    if (c.written) {
        EXPECT_TRUE(fs::is_symlink(file)) << "the link was written over";
        EXPECT_NE(std::string::npos, FileContents(linked).find(c.written)) << FileContents(linked);
        EXPECT_EQ(0, CountOf(page, file.string())) << page;
        return;
    }
    EXPECT_EQ(1, CountOf(page, rowStart)) << page;
    EXPECT_EQ(1, CountOf(page, file.string())) << "named in one row: " << page;
    EXPECT_FALSE(fs::exists(linked)) << "something was written where the link leads";
    fs::file_status status = fs::symlink_status(file);
    switch (c.kind) {
    case Kind::LinkToNowhere:
    case Kind::LinkLoop: EXPECT_TRUE(fs::is_symlink(status)) << "the link was written over"; break;
    case Kind::Folder: EXPECT_TRUE(fs::is_directory(status)); break;
    case Kind::Pipe: EXPECT_TRUE(fs::is_fifo(status)) << "the pipe was written over"; break;
    case Kind::WorkingLink: break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sample, DataFolderFiles,
    ::testing::Values(
        PlaceCase{"IniFileThroughAWorkingLink", "app.ini", Kind::WorkingLink, "[SYSTEM]\r\nMusicVolume=0.25\r\n",
                  "MusicVolume=0.25\r\nWindowed="},
        PlaceCase{"IniFileLinkToNowhere", "app.ini", Kind::LinkToNowhere, "", nullptr},
        PlaceCase{"IniFileLinkThatLoops", "app.ini", Kind::LinkLoop, "", nullptr},
        PlaceCase{"IniFileFolder", "app.ini", Kind::Folder, "", nullptr},
        PlaceCase{"IniFilePipe", "app.ini", Kind::Pipe, "", nullptr},
        PlaceCase{"ConsoleHistoryThroughAWorkingLink", "ConsoleHistory.txt", Kind::WorkingLink,
                  "1\r\nprint(1)\r\n", "1\r\nprint(1)\r\n"},
        PlaceCase{"ConsoleHistoryLinkToNowhere", "ConsoleHistory.txt", Kind::LinkToNowhere, "", nullptr},
        PlaceCase{"ConsoleHistoryFolder", "ConsoleHistory.txt", Kind::Folder, "", nullptr},
        PlaceCase{"ConsoleHistoryPipe", "ConsoleHistory.txt", Kind::Pipe, "", nullptr}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
