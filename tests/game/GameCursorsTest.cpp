// The system cursors of the game's named cursors, from its cursor images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/Cursors.h"
#include "host/FileSystem.h"
#include "src/Base/GameCursors.h"
#include "support/DamageReports.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace {

// Runs in a folder of its own: the images are looked for under its data
// folder.
class GameCursorsTest : public ::testing::Test
{
protected:
    GameCursorsTest() { std::filesystem::current_path(m_folder.Path()); }
    ~GameCursorsTest() override { std::filesystem::current_path(m_previous); }

    std::filesystem::path m_previous = std::filesystem::current_path();
    TempDir m_folder;
};

// A damaged image is named, once however often it is asked for, and the
// system's shape stands in for it; a missing one is the game's choice.
TEST_F(GameCursorsTest, DamagedCursorImageIsNamedOnceAndTheShapeIsShown)
{
    const std::string intact = m_folder.Path() + "/intact.png";
    ASSERT_TRUE(image_files::WritePng(intact, 24, 24, std::vector<uint32_t>(24 * 24, 0xFF3060A0u)));
    std::string png;
    ASSERT_TRUE(host::ReadFile(intact, png));
    std::string scrambled = png;
    for (size_t i = 16; i < scrambled.size(); i += 3)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    const struct {
        const char* what;
        const char* bytes;  // null: no file
        std::size_t size;
        bool damaged;
    } cases[] = {
        {"missing", nullptr, 0, false},
        {"cut short", png.data(), png.size() / 2, true},
        {"scrambled", scrambled.data(), scrambled.size(), true},
        {"empty", "", 0, true},
    };
    const std::string file = "data/Cursors/107.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        if (c.bytes)
            m_folder.Put(file, std::string(c.bytes, c.size));
        testsupport::DamageReports reports;
        EXPECT_EQ(host::SystemCursorHandle(host::CursorShape::Crosshair), GameSystemCursor("CursorGlass"));
        EXPECT_EQ(host::SystemCursorHandle(host::CursorShape::Crosshair), GameSystemCursor("CursorGlass"));
        EXPECT_TRUE(reports.TookOnly(file, c.damaged ? "damaged cursor image: it does not read as an image" : ""));
    }
}

}  // namespace
