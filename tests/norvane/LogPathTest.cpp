// File names in the game log's rows are written in one form.
#include "Norvane/Core/Log/LogPath.h"

#include <gtest/gtest.h>

#include "Norvane/Core/XML/XMLDocument.h"
#include "support/LogInTempFolder.h"
#include "support/TempDir.h"

namespace {

TEST(LogPath, WritesEveryPathWithSlashesAndEscaped)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"data\\Scripts\\Game.lua", "data/Scripts/Game.lua"},
        {"/home/a/.local/share/Taldor\\SE\\data\\users.xml", "/home/a/.local/share/Taldor/SE/data/users.xml"},
        {".\\", "./"},
        {"a<b>&\".png", "a&lt;b&gt;&amp;&quot;.png"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, LogPath(c.path)) << c.path;
}

// A row of the engine that names a file the game named the Windows way.
TEST(LogPath, ARowNamesTheFileInTheSameForm)
{
    testsupport::LogInTempFolder log;
    TempDir folder;
    folder.Put("taken", "a file where a folder should be");
    Norvane::XMLDocument document("Players");
    EXPECT_FALSE(document.Save(folder.Path() + "\\taken\\users.xml"));
    EXPECT_NE(std::string::npos, log.Text().find("Cannot write the XML file " + folder.Path() + "/taken/users.xml"))
        << log.Text();
}

}  // namespace
