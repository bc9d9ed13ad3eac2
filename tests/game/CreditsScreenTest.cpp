// The credits screen driven by test scripts on a stepped clock with real
// queued input: where the roll starts and how fast it moves, the height
// its drawing measures, starting again at the bottom or stopping, the
// drawing clipped to the rectangle with the shared font left as it was, and
// the buttons that close it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "game/SteppedScreenFixture.h"
#include "platform/Sprite.h"
#include "src/Screens/CreditsScreen.h"
#include "support/AudioFixtures.h"
#include "tests/support/FolderBesideProgram.h"

namespace {

using namespace sdl_events;

class CreditsScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    void TearDown() override
    {
        SteppedScreenFixture::TearDown();
        Run("C = nil ScreenButtonMouseEnter = nil ScreenButtonMouseLeave = nil");
    }

    CreditsScreen* Credits()
    {
        Run("C = CreateCreditsScreen()");
        CreditsScreen* screen = Global<CreditsScreen>("C");
        EXPECT_NE(nullptr, screen);
        return screen;
    }

    void Render(CreditsScreen& screen)
    {
        Frame([&] { screen.Render(); });
    }
};

TEST_F(CreditsScreenTest, RollStartsAtTheBottomOfTheScreenAndMovesUpAtItsSpeed)
{
    CreditsScreen* screen = Credits();
    EXPECT_EQ("credits", screen->GetName());
    EXPECT_TRUE(screen->IsClipping());
    const palRect& clip = screen->GetClippingRect();
    EXPECT_EQ((std::vector<float>{0, 0, float(Width), float(Height)}),
              (std::vector<float>{clip.x1, clip.y1, clip.x2, clip.y2}));
    EXPECT_EQ(float(Height), screen->GetRollY());
    EXPECT_EQ(-1.0f, screen->GetRollHeight());

    // At 1024 x 768 the first logo, 64 pixels below the top of the roll,
    // comes into view after 64 / 30 seconds.
    Run("C:SetRect(0, 0, 1024, 768)");
    EXPECT_EQ(768.0f, screen->GetRollY());
    Step();  // admitted
    for (int update = 1; update <= 18; ++update) {
        Step();
        EXPECT_FLOAT_EQ(768.0f - 3.75f * update, screen->GetRollY());
        EXPECT_EQ(update >= 18, screen->GetRollY() + 64.0f <= 768.0f) << update;
    }
    Run("C:SetSpeed(60)");
    const float before = screen->GetRollY();
    Step();
    EXPECT_FLOAT_EQ(before - 7.5f, screen->GetRollY());

    // A new rectangle starts the roll again at its bottom.
    Run("C:SetRect(10, 20, 30, 40)");
    EXPECT_EQ(60.0f, screen->GetRollY());
    EXPECT_EQ((std::vector<float>{10, 20, 40, 60}), (std::vector<float>{clip.x1, clip.y1, clip.x2, clip.y2}));
}

TEST_F(CreditsScreenTest, DrawingLeavesTheSharedFontAsItWas)
{
    palFont* font = PutScreenFont("data/FontUnicode/comics.fnt", 'A');
    ASSERT_NE(nullptr, font);

    CreditsScreen* screen = Credits();
    Run("C:SetRect(0, 0, 1024, 768)");
    font->SetColor(0xFF102030);
    font->scale = 0.75f;
    font->rotation = 0.25f;
    Render(*screen);
    EXPECT_EQ(0xFF102030u, font->GetColor());
    EXPECT_FLOAT_EQ(0.75f, font->scale);
    EXPECT_FLOAT_EQ(0.25f, font->rotation);
}

TEST_F(CreditsScreenTest, DrawingMeasuresTheRollWhichGrowsWithTheScreenScale)
{
    // The rights text 420 + 10 x (15 + 100) + 31 x 40 = 2810 pixels below
    // the top of the roll at scale 1, and 120 more to its end.
    const struct {
        float scale;
        float height;
    } cases[] = {{1.0f, 2930.0f}, {2.0f, 5860.0f}, {0.5f, 1465.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CreditsScreen* screen = Credits();
        screen->SetScale(c.scale);
        Render(*screen);
        EXPECT_FLOAT_EQ(c.height, screen->GetRollHeight());
        Run("C:Destroy()");
        Step();
    }
}

TEST_F(CreditsScreenTest, RollThatLeftTheRectangleStartsAgainOrStops)
{
    struct Case {
        const char* name;
        bool cyclic;
        bool rendered;
        bool wraps;
        bool stops;
    } cases[] = {
        {"cyclic", true, true, true, false},
        {"not cyclic", false, true, false, true},
        {"never drawn: nothing measured", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreditsScreen* screen = Credits();
        Run(std::string("C:SetCyclic(") + (c.cyclic ? "true" : "false") + ") C:SetRect(0, 100, 64, 48)"
            " C:SetSpeed(2000)");
        if (c.rendered)
            Render(*screen);
        Step();  // admitted
        // 250 pixels an update from 148: the roll of 2930 is above y 100
        // once its top is above -2830, in the twelfth update.
        for (int update = 1; update <= 11; ++update)
            Step();
        EXPECT_FLOAT_EQ(148.0f - 2750.0f, screen->GetRollY());
        Step();
        EXPECT_FLOAT_EQ(c.wraps ? 148.0f : 148.0f - 3000.0f, screen->GetRollY());
        EXPECT_EQ(c.stops, screen->IsRollStopped());
        EXPECT_FALSE(screen->GetPausedFlag()) << "the screen itself goes on";
        Step();
        EXPECT_FLOAT_EQ(c.wraps ? 148.0f - 250.0f : c.stops ? 148.0f - 3000.0f : 148.0f - 3250.0f,
                        screen->GetRollY());
        Run("C:Destroy()");
        Step();
    }
}

TEST_F(CreditsScreenTest, DrawingStaysInsideTheRectangleAndLeavesTheSharedLogoAsItWas)
{
    // A 16 x 16 red logo centred on its anchor, 64 pixels below the top of
    // the roll: with the roll's top at y -48 it spans y 8 to 24, across the
    // top edge of a rectangle from y 16 to 32.
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("credits-screen-pictures");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "logo.png").string(), 16, 16,
                                      Picture(16, 16, [](int, int) { return 0xFFFF0000u; }).pixels));
    engine.UseResourceScript(temp.Put("main.res", "Texture logo { filename = \"" + pictures.Name() +
                                                      "/logo.png\" }\n"
                                                      "Sprite TaldorLogoMini { texture = logo rect = 0, 0, 16, 16 "
                                                      "hotspot = 8, 8 color = 80FFFFFF }\n"));
    palSprite* logo = engine.GetResourceManager()->GetSprite("TaldorLogoMini");
    ASSERT_NE(nullptr, logo);
    const uint32_t ownColour = logo->GetColor(0);

    CreditsScreen* screen = Credits();
    Run("C:SetRect(0, 16, 64, 16) C:SetSpeed(80)");
    Step();
    Step(1.0f);
    ASSERT_FLOAT_EQ(-48.0f, screen->GetRollY());
    const std::vector<uint32_t> pixels = Frame([&] { screen->Render(); });

    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const bool inside = y >= 16 && y < 24 && x >= 24 && x < 40;
            // Drawn opaque white-tinted whatever the picture's own colour.
            EXPECT_EQ(inside ? 0xFFFF0000u : Black, Pixel(pixels, x, y)) << x << "," << y;
        }
    EXPECT_EQ(ownColour, logo->GetColor(0));

    // Half the screen's opacity: half the logo's alpha over black.
    screen->SetOpacity(0.5f);
    const uint32_t half = Pixel(Frame([&] { screen->Render(); }), 32, 20);
    EXPECT_NEAR(RedOf(half), 127, 2);
    EXPECT_EQ(ownColour, logo->GetColor(0));

    // A rectangle less than a pixel wide shows nothing at all, and the roll
    // is measured all the same. (The logo would stand at y 16 again.)
    Run("C:SetRect(24, -100, 0.5, 52)");
    ASSERT_FLOAT_EQ(-48.0f, screen->GetRollY());
    screen->SetOpacity(1.0f);
    EXPECT_EQ(Width * Height, Count(Frame([&] { screen->Render(); }), Black));
    EXPECT_FLOAT_EQ(2930.0f, screen->GetRollHeight());
}

TEST_F(CreditsScreenTest, AnyButtonClosesTheScreenAtOnce)
{
    const std::string picture = PutPng("button.png", 16, 16, [](int, int) { return 0xFF00FF00u; });
    auto* audio = new Norvane::CAudioManager;
    engine.SetAudioManager(audio);
    ASSERT_TRUE(audio->OpenDevice());
    const std::string tone = temp.Path() + "/tone.wav";
    ASSERT_TRUE(WriteTone(tone, ToneSpec{SoundFileType::Wav16, 1, 8000, 2.0}));
    ASSERT_TRUE(audio->LoadSound("BtnOver", tone, 1.0f));
    ASSERT_TRUE(audio->LoadSound("BtnPress", tone, 1.0f));
    auto playing = [audio](const char* sound) { return audio->FindSound(sound)->GetStream()->IsPlaying(); };

    CreditsScreen* screen = Credits();
    Run("function ScreenButtonMouseEnter(name) Note('enter ' .. name) end"
        " function ScreenButtonMouseLeave(name) Note('leave ' .. name) end"
        " local pic = '" + picture + "'"
        " local function sprite() return CreateAnimationByTextureName(pic) end"
        " B = CreateButton(sprite(), sprite(), sprite(), 'close', C) B:SetXY(32, 24) C:AttachElement(B)"
        " controller:SetCurrentScreen(C)");
    Norvane::CEntityRef<CreditsScreen> ref(screen);
    Step();

    PushMotion(32, 24);
    Step();
    EXPECT_TRUE(playing("BtnOver"));
    EXPECT_EQ("", Calls()) << "entering only plays a sound";
    PushMotion(60, 4);
    Step();
    EXPECT_EQ("leave close", Calls());
    EXPECT_FALSE(playing("BtnPress"));

    PushMotion(32, 24);
    Step();
    PushButton(true, SDL_BUTTON_LEFT, 32, 24);
    Step();
    ASSERT_NE(nullptr, ref.Get());
    EXPECT_TRUE(screen->IsDestroyed());
    EXPECT_TRUE(playing("BtnPress"));
    const auto& focus = engine.Manager().GetFocusStack();
    EXPECT_EQ(focus.end(), std::find(focus.begin(), focus.end(), screen));
    PushButton(false, SDL_BUTTON_LEFT, 32, 24);
    Step();
    EXPECT_EQ(nullptr, ref.Get());
    EXPECT_EQ("ScreenDidFinish credits", Calls());
    Run("B = nil");
}

// A roll that stopped leaves an empty screen whose buttons still close it.
TEST_F(CreditsScreenTest, AStoppedRollStillClosesByItsButton)
{
    const std::string picture = PutPng("back.png", 16, 16, [](int, int) { return 0xFF00FF00u; });
    CreditsScreen* screen = Credits();
    Run("C:SetCyclic(false) C:SetRect(0, 0, 64, 48) C:SetSpeed(1000000)"
        " local pic = '" + picture + "'"
        " local function sprite() return CreateAnimationByTextureName(pic) end"
        " B = CreateButton(sprite(), sprite(), sprite(), 'Back', C) B:SetXY(32, 24) C:AttachElement(B)"
        " controller:SetCurrentScreen(C)");
    Norvane::CEntityRef<CreditsScreen> ref(screen);
    Render(*screen);
    Step();  // admitted
    Step();
    ASSERT_TRUE(screen->IsRollStopped());
    const float stoppedAt = screen->GetRollY();
    Step();
    EXPECT_EQ(stoppedAt, screen->GetRollY());

    PushMotion(32, 24);
    Step();
    Click(32, 24);
    EXPECT_EQ(nullptr, ref.Get());
    Run("B = nil");
}

}  // namespace
