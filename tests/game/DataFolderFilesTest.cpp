// The program `game` on a data folder whose "app.ini" or
// "ConsoleHistory.txt" is something other than a plain file of ours: a link
// that works is kept and written through; anything that cannot be read as a
// file is kept as it is, named in one Error row, and never waited on.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Norvane/Core/Log/LogPage.h"
#include "host/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/CountOf.h"
#include "support/FileContents.h"
#include "support/FileInPlace.h"
#include "tests/game/SampleRunFixture.h"

namespace fs = std::filesystem;
using testsupport::InPlace;

namespace {

struct PlaceCase {
    const char* name;
    const char* file;  // in the data folder
    InPlace kind;
    const char* kept;     // what the file a working link leads to holds, at the start
    const char* written;  // and at the end, in part; nullptr: the file cannot be read
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class DataFolderFiles : public sample_run::Fixture, public ::testing::WithParamInterface<PlaceCase>
{
protected:
    DataFolderFiles() : Fixture(GAME_PROGRAM, "game") {}

    int Run() { return RunQuickLookBounded("game"); }
};

TEST_P(DataFolderFiles, KeepsWhatStandsThere)
{
    const PlaceCase& c = GetParam();
    fs::create_directories(DataFolder());
    const fs::path file = DataFolder() / c.file;
    const fs::path linked = fs::path(m_root.Path()) / "elsewhere" / c.file;
    PutInPlace(c.kind, file.string(), c.kept, linked.string());

    ASSERT_EQ(0, Run()) << FileContents(Stderr());

    const std::string page = host::FromCrLf(FileContents(DataFolder() / "Log.html"));
    EXPECT_NE(std::string::npos, page.find("PAL is destroyed.")) << "the run ended normally";
    EXPECT_TRUE(StillInPlace(c.kind, file.string(), c.kept, linked.string()));
    if (c.written) {
        EXPECT_NE(std::string::npos, FileContents(linked).find(c.written)) << FileContents(linked);
        EXPECT_EQ(0, CountOf(page, file.string())) << page;
    } else {
        EXPECT_EQ(1, CountOf(page, std::string(LOG_LEVEL_ERROR) + file.string())) << page;
        EXPECT_EQ(1, CountOf(page, file.string())) << "named in one row: " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sample, DataFolderFiles,
    ::testing::Values(
        PlaceCase{"IniFileThroughAWorkingLink", "app.ini", InPlace::WorkingLink, "[SYSTEM]\r\nMusicVolume=0.25\r\n",
                  "MusicVolume=0.25\r\nWindowed="},
        PlaceCase{"IniFileLinkToNowhere", "app.ini", InPlace::LinkToNowhere, "", nullptr},
        PlaceCase{"IniFileLinkThatLoops", "app.ini", InPlace::LinkLoop, "", nullptr},
        PlaceCase{"IniFileFolder", "app.ini", InPlace::Folder, "", nullptr},
        PlaceCase{"IniFilePipe", "app.ini", InPlace::Pipe, "", nullptr},
        PlaceCase{"ConsoleHistoryThroughAWorkingLink", "ConsoleHistory.txt", InPlace::WorkingLink,
                  "1\r\nprint(1)\r\n", "1\r\nprint(1)\r\n"},
        PlaceCase{"ConsoleHistoryLinkToNowhere", "ConsoleHistory.txt", InPlace::LinkToNowhere, "", nullptr},
        PlaceCase{"ConsoleHistoryFolder", "ConsoleHistory.txt", InPlace::Folder, "", nullptr},
        PlaceCase{"ConsoleHistoryPipe", "ConsoleHistory.txt", InPlace::Pipe, "", nullptr}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
