// The game application before start-up: its edition and data folder from
// the start-up script, its named cursors and the delayed cursor change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "host/Cursors.h"
#include "platform/Animation.h"
#include "platform/ResourceManager.h"
#include "src/Base/GameApp.h"
#include "support/EntityTestSupport.h"
#include "support/ImageFiles.h"
#include "support/ScopedEnv.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"
#include "tests/support/FolderBesideProgram.h"

namespace {

// Runs the test in a folder of its own, with the user's data folder in it
// and a start-up script that sets the edition constant to the given text.
class GameAppTest : public ::testing::Test
{
protected:
    explicit GameAppTest(const std::string& edition = "nil")
    {
        m_folder.Put("data/Scripts/Constants.lua", "IS_COLLECTORS_EDITION = " + edition + "\n");
        std::filesystem::current_path(m_folder.Path());
    }
    ~GameAppTest() override
    {
        // The script host outlives the test: the next application's start-up
        // script may leave the constant unset.
        Norvane::CScriptManager::Instance()->DoString("IS_COLLECTORS_EDITION = nil");
        std::filesystem::current_path(m_previous);
    }

    std::string CursorName(const GameApp& app) const
    {
        return app.GetCustomCursor() ? app.GetCustomCursor()->name : std::string("(none)");
    }

    std::filesystem::path m_previous = std::filesystem::current_path();
    TempDir m_folder;
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_folder.Path() + "/data-home"};
    testsupport::LogInTempFolder m_log;
};

struct EditionCase {
    const char* constant;
    const char* folder;
};

void PrintTo(const EditionCase& c, std::ostream* out) { *out << c.constant << " gives " << c.folder; }

class Edition : public GameAppTest, public ::testing::WithParamInterface<EditionCase>
{
protected:
    Edition() : GameAppTest(GetParam().constant) {}
};

TEST_P(Edition, ChoosesTheDataFolderOfTheEdition)
{
    GameApp app;
    const std::string expected = "Taldor Game Studios\\Vantrel Quillmere\\" + std::string(GetParam().folder) + "\\";
    const std::string folder = app.GetDataFolder();
    ASSERT_GE(folder.size(), expected.size());
    EXPECT_EQ(expected, folder.substr(folder.size() - expected.size()));
    EXPECT_EQ(0u, folder.find(m_folder.Path())) << folder;
}

INSTANTIATE_TEST_SUITE_P(Constants, Edition,
                         ::testing::Values(EditionCase{"nil", "SE"}, EditionCase{"false", "SE"},
                                           EditionCase{"0", "CE"}, EditionCase{"true", "CE"}),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string("Constant_") + info.param.constant + "_Gives" + info.param.folder;
                         });

TEST_F(GameAppTest, NamedCursorsAreBuiltOnceAndTakenFromTheCacheAgain)
{
    GameApp app;
    app.SetCustomCursor("CursorDefault");
    Norvane::CCursor* first = app.GetCustomCursor();
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(first->drawBesideArrow);

    app.SetCustomCursor("CursorGlass");
    EXPECT_EQ("CursorGlass", CursorName(app));
    EXPECT_TRUE(app.GetCustomCursor()->drawBesideArrow);

    app.SetCustomCursor("CursorDefault");
    EXPECT_EQ(first, app.GetCustomCursor());
}

// The application with a resource script of its own, as its start-up makes.
class AppWithResources : public GameApp
{
public:
    explicit AppWithResources(const std::string& script) { m_pResourceManager = new palResourceManager(script.c_str()); }
};

TEST_F(GameAppTest, ACursorKeepsItsAnimationWhenTheGroupIsPurged)
{
    ASSERT_NE(nullptr, testsupport::SharedStartedPal());
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("game-app-cursor");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "cursor.png").string(), 16, 8,
                                      std::vector<uint32_t>(16 * 8, 0xFFFFFFFF)));
    AppWithResources app(m_folder.Put("main.res", "Texture t { filename = \"" + pictures.Name() +
                                                      "/cursor.png\" resgroup = 1 }\n"
                                                  "Animation CursorGlass { texture = t rect = 0, 0, 8, 8 frames = 2 "
                                                  "fps = 4 resgroup = 1 }\n"));
    app.SetCustomCursor("CursorGlass");
    ASSERT_NE(nullptr, app.GetCustomCursor());
    const palAnimation* shown = app.GetCustomCursor()->animation.get();
    ASSERT_NE(nullptr, shown);

    app.GetResourceManager()->Purge(1);
    EXPECT_EQ(shown, app.GetResourceManager()->GetAnimation("CursorGlass"));
    app.GetCustomCursor()->UpdateAnimation(0.25f);
    app.GetCustomCursor()->UpdateAnimation(0.25f);
    EXPECT_EQ(1, shown->GetFrame());
    EXPECT_NE(0u, shown->GetTexture());
}

// Each named cursor's system cursor: the nearest system shape, or the
// game's colour cursor image of the name's resource when the game has one.
TEST_F(GameAppTest, NamedCursorsShowTheirSystemShapeOrTheGamesCursorImage)
{
    using host::CursorShape;
    const struct {
        const char* name;
        HCURSOR expected;
    } cases[] = {
        {"CursorDefault", PAL_CURSOR_ARROW},
        {"CursorActive", host::SystemCursorHandle(CursorShape::Hand)},
        {"CursorGlass", host::SystemCursorHandle(CursorShape::Crosshair)},
        {"CursorLeft", host::SystemCursorHandle(CursorShape::SizeWE)},
        {"CursorRight", host::SystemCursorHandle(CursorShape::SizeWE)},
        {"CursorUp", host::SystemCursorHandle(CursorShape::SizeNS)},
        {"CursorDown", host::SystemCursorHandle(CursorShape::SizeNS)},
        {"CursorRightUp", host::SystemCursorHandle(CursorShape::SizeNESW)},
        {"CursorLeftDown", host::SystemCursorHandle(CursorShape::SizeNESW)},
        {"CursorRightDown", host::SystemCursorHandle(CursorShape::SizeNWSE)},
        {"CursorLeftUp", host::SystemCursorHandle(CursorShape::SizeNWSE)},
        {"SomethingElse", PAL_CURSOR_ARROW},
    };
    {
        GameApp app;
        for (const auto& c : cases) {
            app.SetCustomCursor(c.name);
            EXPECT_EQ(c.expected, app.GetCustomCursor()->systemCursor) << c.name;
        }
    }

    // The game's own images, by resource number, where it has them.
    const std::string glass = m_folder.Put("data/Cursors/107.png");
    ASSERT_TRUE(image_files::WritePng(glass, 24, 24, std::vector<uint32_t>(24 * 24, 0xFF3060A0u)));
    const std::string left = m_folder.Put("data/Cursors/104.png");
    ASSERT_TRUE(image_files::WritePng(left, 16, 16, std::vector<uint32_t>(16 * 16, 0xFFA06030u)));
    GameApp app;
    app.SetCustomCursor("CursorGlass");
    EXPECT_EQ(host::ImageCursorHandle(glass), app.GetCustomCursor()->systemCursor);
    app.SetCustomCursor("CursorLeft");
    EXPECT_EQ(host::ImageCursorHandle(left), app.GetCustomCursor()->systemCursor);
    EXPECT_NE(host::ImageCursorHandle(glass), host::ImageCursorHandle(left));
    app.SetCustomCursor("CursorRight");
    EXPECT_EQ(host::SystemCursorHandle(CursorShape::SizeWE), app.GetCustomCursor()->systemCursor)
        << "no image of its own";
}

TEST_F(GameAppTest, DelayedCursorComesWhenItsTimeHasRunOut)
{
    GameApp app;
    app.SetCustomCursor("CursorDefault");

    app.SetCustomCursorLater("CursorActive", 0.5f);
    app.Update(0.3f);
    EXPECT_EQ("CursorDefault", CursorName(app));
    app.Update(0.3f);
    EXPECT_EQ("CursorActive", CursorName(app));

    app.SetCustomCursorLater("CursorGlass", 0.0f);
    app.Update(0.01f);
    EXPECT_EQ("CursorGlass", CursorName(app)) << "no delay: the next frame";
}

TEST_F(GameAppTest, ALaterDelayedCursorReplacesThePendingOne)
{
    GameApp app;
    app.SetCustomCursor("CursorDefault");
    app.SetCustomCursorLater("CursorLeft", 0.2f);
    app.SetCustomCursorLater("CursorRight", 0.2f);
    app.Update(0.3f);
    EXPECT_EQ("CursorRight", CursorName(app));

    app.SetCustomCursorLater("", 0.0f);
    app.Update(0.3f);
    EXPECT_EQ("CursorRight", CursorName(app)) << "an empty name leaves nothing pending";
}

}  // namespace
