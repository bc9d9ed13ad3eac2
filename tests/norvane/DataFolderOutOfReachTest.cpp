// A data folder the person moved away behind a link (to a drive not
// mounted now, say) or that something else stands in for is passed over
// with a word, as one holding the saved games is: the players may be there.
#include "Norvane/Core/DataFolder.h"

#include "Norvane/Core/Log/Log.h"
#include "host/FileSystem.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(DataFolderOutOfReach, IsNamedWhenPassedOver)
{
    enum class Stands { Nothing, EmptyFolder, LinkToNowhere, LinkLoop, File };
    const struct {
        const char* what;
        Stands stands;
        bool reported;
    } cases[] = {
        {"nothing there yet", Stands::Nothing, false},
        {"an empty folder", Stands::EmptyFolder, false},
        {"a link that leads nowhere", Stands::LinkToNowhere, true},
        {"a link that loops", Stands::LinkLoop, true},
        {"a file in its place", Stands::File, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        const std::string first = temp.Path() + "/SE", spare = temp.Path() + "/spare";
        fs::create_directories(spare);
        switch (c.stands) {
        case Stands::Nothing: break;
        case Stands::EmptyFolder: fs::create_directories(first); break;
        case Stands::LinkToNowhere: fs::create_symlink(temp.Path() + "/unmounted/SE", first); break;
        case Stands::LinkLoop: fs::create_symlink("SE", first); break;
        case Stands::File: std::ofstream(first) << "x"; break;
        }
        CLog::Instance().Open(temp.Path() + "/Log.html");
        const auto onlySpare = [&](const std::string& folder) { return folder == spare + "\\"; };
        const SaveFolderChoice choice =
            ChooseSaveFolder({first + "\\", spare + "\\"}, onlySpare, ".\\", "data\\users.xml", KeptSavesIn());
        EXPECT_EQ(spare + "\\", choice.folder);
        EXPECT_EQ(c.reported, choice.passedOver.has_value());
        const std::string row = "The folder " + first +
                                "/ holds the saved games but cannot be written; the game uses " + spare + "/ instead.";
        EXPECT_EQ(c.reported, FileContents(temp.Path() + "/Log.html").find(row) != std::string::npos);
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() + "/unmounted"))) << "made where the link leads";
    }
}

}  // namespace
