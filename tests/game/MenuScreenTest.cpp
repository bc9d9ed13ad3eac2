// The menu screen: its fades when made and when the focus comes back to it
// after it was hidden, and the sound its buttons make as the mouse enters
// them, with real queued input and the real audio manager.

#include <gtest/gtest.h>

#include <string>

#include "Norvane/AppKit/ButtonEntity.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/SoundTrack.h"
#include "host/AudioStream.h"
#include "SteppedScreenFixture.h"
#include "src/Screens/MenuScreen.h"
#include "support/AudioFixtures.h"

namespace {

using namespace sdl_events;

class MenuScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    // Frames until a fade of the screen has ended.
    void Settle()
    {
        // Four half-second steps advance two seconds of frame time, which the assertions below
        // take as long enough for opacity to settle at 1.
        for (int i = 0; i < 4; ++i)
            Step(0.5f);
    }
};

TEST_F(MenuScreenTest, FadesInWhenMadeAndWhenTheFocusComesBackAfterItWasHidden)
{
    Run("menu = CreateMenuScreen('main')");
    auto* menu = Global<CMenuScreen>("menu");
    // The script name is cleared once the pointer is taken, so every later stage works on the C++
    // object alone.
    Run("menu = nil");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(0.0f, menu->GetOpacity());
    EXPECT_TRUE(menu->IsFadingIn());
    EXPECT_EQ(-1.0f, menu->GetZ());
    EXPECT_EQ(1.0f, menu->GetLayer());
    Settle();
    EXPECT_EQ(1.0f, menu->GetOpacity());

    Norvane::CEntityManager& manager = engine.Manager();
    // This second screen exists only to take the focus from the menu and give it back when
    // released.
    auto* other = new Norvane::CScreenEx("options");
    // The menu holds the focus before the stages, so each stage begins by moving it away.
    manager.SetFocusTo(menu);

    struct Stage {
        const char* name;
        bool hideFirst;
        bool fadesIn;
    };
    // The third stage checks that the hide and fade of the second stage leave no fade behind once
    // the menu is shown again.
    const Stage stages[] = {
        {"the focus back while shown: no new fade", false, false},
        {"the focus back after it faded out", true, true},
        {"and again while shown", false, false},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        manager.SetFocusTo(other);
        if (stage.hideFirst) {
            // Hiding happens while the other screen holds the focus, and Settle lets the fade out
            // end so IsHidden is true before the focus returns.
            menu->ScreenHide();
            Settle();
            ASSERT_TRUE(menu->IsHidden());
        }
        // Releasing the other screen hands the focus back to the menu; a new fade in is expected
        // only if the menu was hidden.
        manager.ReleaseFocus(other);
        EXPECT_TRUE(menu->HasFocus());
        EXPECT_EQ(stage.fadesIn, menu->IsFadingIn());
        EXPECT_FALSE(menu->IsHidden());
        Settle();
        EXPECT_EQ(1.0f, menu->GetOpacity());
    }
}

TEST_F(MenuScreenTest, EnteringAButtonPlaysMouseOverOnce)
{
    TempDir folder;
    const std::string tone = folder.Path() + "/over.wav";
    ASSERT_TRUE(WriteTone(tone, ToneSpec()));
    auto* audio = new Norvane::CAudioManager;
    engine.SetAudioManager(audio);
    // Without an audio device the test is skipped rather than failed.
    if (!audio->OpenDevice())
        GTEST_SKIP() << "no audio driver";
    ASSERT_TRUE(audio->LoadSound("MouseOver", tone, 1.0f));
    auto playing = [audio] { return audio->FindSound("MouseOver")->GetStream()->IsPlaying(); };
    // A plain screen would tell the scripts instead.
    Run("entered = 0 function ScreenButtonMouseEnter() entered = entered + 1 end");

    auto* menu = new CMenuScreen("main");
    auto* button = new Norvane::CButtonEntity(static_cast<const palSprite*>(nullptr), nullptr, nullptr, "play", menu);
    button->SetRect(0, 0, 16, 16);
    button->SetXY(32, 24);
    menu->AttachElement(button);
    // Starting the pointer at 5,5 puts it off the button, so the first stage is a real entry.
    PushMotion(5, 5);
    Step();

    struct Stage {
        const char* name;
        int x, y;
        bool plays;
    };
    const Stage stages[] = {
        {"entering", 32, 24, true},
        {"moving on it", 34, 26, false},
        {"leaving", 5, 5, false},
        {"entering again", 30, 20, true},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        // Stopping the sound first means playing() reflects only this stage's motion.
        audio->StopSound("MouseOver");
        PushMotion(stage.x, stage.y);
        Step();
        EXPECT_EQ(stage.plays, playing());
    }
    Run("assert(entered == 0) ScreenButtonMouseEnter = nil entered = nil");
}

TEST_F(MenuScreenTest, WithoutTheSoundEnteringAButtonPlaysNothing)
{
    auto* menu = new CMenuScreen("main");
    auto* button = new Norvane::CButtonEntity(static_cast<const palSprite*>(nullptr), nullptr, nullptr, "play", menu);
    button->SetRect(0, 0, 16, 16);
    button->SetXY(32, 24);
    menu->AttachElement(button);
    // The first pass has no audio manager, and the second has one with no MouseOver loaded; in
    // both, hover tracking must still work.
    for (bool withManager : {false, true}) {
        SCOPED_TRACE(withManager ? "no such track" : "no audio manager");
        if (withManager)
            engine.SetAudioManager(new Norvane::CAudioManager);
        // Each pass moves off the button and back on, so the entry is fresh.
        PushMotion(5, 5);
        Step();
        PushMotion(32, 24);
        Step();
        EXPECT_TRUE(button->IsMouseOver());
    }
}

}  // namespace
