// The loading screen through its script interface on stepped frames with
// real queued input: the count that fills the bar one random step per
// update, the prompt, the key that ends it, the bar it holds, and the
// caption that never outlives the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "SteppedScreenFixture.h"
#include "src/Screens/LoadScreen.h"

namespace {

using Norvane::CEntityRef;
using Norvane::CProgressBar;
using Norvane::CTextEntity;
using TIRQFramework::CCountBase;
using TIRQFramework::CEntity;
using namespace sdl_events;

const float kFull = static_cast<float>(CLoadScreen::kFullCount);

class LoadScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    void SetUp() override
    {
        SteppedScreenFixture::SetUp();
        CLocalization::Instance().AddString("LOADING", "Loading");
        CLocalization::Instance().AddString("PRESS_ANY_KEY", "Press a key");
    }

    void TearDown() override
    {
        Run("screen = nil bar = nil other = nil s = nil same = nil none = nil collectgarbage('collect')");
        SteppedScreenFixture::TearDown();
    }

    // A loading screen with a bar, current and shown as the scripts do it,
    // admitted to the entity manager.
    CLoadScreen* Start()
    {
        Run("screen = CreateLoadScreen('loading')\n"
            "bar = CreateProgressBar()\n"
            "screen:SetProgressBar(bar)\n"
            "controller:SetCurrentScreen(screen)\n"
            "screen:Show()");
        Step(0.0f);
        return Global<CLoadScreen>("screen");
    }

    CTextEntity* Caption(const std::string& fullName)
    {
        return dynamic_cast<CTextEntity*>(engine.Manager().FindEntity(fullName));
    }
};

TEST_F(LoadScreenTest, CountFillsTheBarByStepsAndTheFirstKeyOfThePromptEndsIt)
{
    struct Case {
        const char* name;
        bool keyWhileCounting;
    };
    const Case cases[] = {{"a key in every update", true}, {"keys only once the prompt shows", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CEntityRef<CLoadScreen> screen(Start());
        const CEntityRef<CProgressBar> bar(Global<CProgressBar>("bar"));
        const CEntityRef<CTextEntity> caption(Caption("loading.Press any key"));
        ASSERT_TRUE(bar.Get() && caption.Get());
        EXPECT_EQ("Loading", caption.Get()->GetText());

        int updates = 0;
        float progress = 0.0f;
        while (screen.Get() && !screen.Get()->IsFinished() && updates < 200) {
            if (c.keyWhileCounting || progress >= 1.0f) {
                PushKey(true, SDLK_a, SDL_SCANCODE_A);
                PushKey(false, SDLK_a, SDL_SCANCODE_A);
            }
            Step();
            ++updates;
            ASSERT_TRUE(bar.Get());
            const float step = bar.Get()->GetProgress() - progress;
            // The last step may pass the end of the count: the bar shows full.
            if (bar.Get()->GetProgress() < 1.0f) {
                EXPECT_GE(step * kFull, 4.99f) << "update " << updates;
                EXPECT_LE(step * kFull, 25.01f) << "update " << updates;
            }
            progress = bar.Get()->GetProgress();
        }
        // Between 35 (all steps 25) and 174 (all steps 5) updates fill the
        // count; the next one shows the prompt and takes the key.
        EXPECT_GE(updates, 36);
        if (c.keyWhileCounting)
            EXPECT_LE(updates, 175);
        EXPECT_EQ(1.0f, progress);
        EXPECT_EQ("ScreenDidFinish loading", Calls());
        Step();
        EXPECT_FALSE(screen.Get());
        EXPECT_FALSE(bar.Get()) << "the bar goes with the finish";
        EXPECT_FALSE(caption.Get()) << "the caption goes with the finish";
    }
}

TEST_F(LoadScreenTest, PromptReplacesTheCaptionAndPulses)
{
    const CEntityRef<CLoadScreen> screen(Start());
    CTextEntity* caption = Caption("loading.Press any key");
    ASSERT_NE(nullptr, caption);
    for (int i = 0; i < 175; ++i)
        Step(0.01f);
    EXPECT_EQ("Press a key", caption->GetText());
    EXPECT_FLOAT_EQ(0.6f, caption->GetScale());
    ASSERT_EQ(1u, caption->GetChilds().size()) << "its pulse";

    // Over one second the pulse swells to full size and back.
    float largest = 0.0f, smallest = 2.0f;
    for (int i = 0; i < 20; ++i) {
        Step(0.05f);
        largest = std::max(largest, caption->CEntity::GetScale());
        smallest = std::min(smallest, caption->CEntity::GetScale());
    }
    EXPECT_NEAR(1.0f, largest, 0.02f);
    EXPECT_NEAR(0.95f, smallest, 0.02f);
    EXPECT_FALSE(screen.Get()->IsFinished()) << "no key yet";
}

TEST_F(LoadScreenTest, HeldBarIsReplacedOnlyByAnotherAndDestroyedWithTheScreen)
{
    Start();
    Run("screen:SetProgressBar(bar)");
    Step(0.0f);
    const CEntityRef<CProgressBar> first(Global<CProgressBar>("bar"));
    ASSERT_TRUE(first.Get()) << "set again: kept";
    EXPECT_EQ(Global<CLoadScreen>("screen"), first.Get()->GetParent());

    Run("other = CreateProgressBar() screen:SetProgressBar(other)");
    Step(0.0f);
    EXPECT_FALSE(first.Get()) << "the replaced bar is destroyed";
    const CEntityRef<CProgressBar> second(Global<CProgressBar>("other"));
    ASSERT_TRUE(second.Get());
    Run("same = screen:GetProgressBar() == other");
    EXPECT_TRUE(Value<bool>("same"));

    Run("screen:SetProgressBar(nil) none = screen:GetProgressBar() == nil");
    EXPECT_TRUE(Value<bool>("none"));
    Step(0.0f);
    EXPECT_FALSE(second.Get());
}

TEST_F(LoadScreenTest, CaptionAndBarNeverOutliveTheScreen)
{
    // Each way a screen ends before its count is full; afterwards the live
    // entities are those there were before it was made.
    struct Case {
        const char* name;
        const char* make;
        bool finishFirst;  // a finish by the scripts takes the caption and bar at once
    };
    const Case cases[] = {
        {"destroyed before it was shown", "s = CreateLoadScreen('early')", false},
        {"finished before it was shown", "s = CreateLoadScreen('early')", true},
        {"destroyed while counting", "s = CreateLoadScreen('counting') s:SetProgressBar(CreateProgressBar()) s:Show()",
         false},
        {"finished while counting", "s = CreateLoadScreen('counting') s:SetProgressBar(CreateProgressBar()) s:Show()",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step(0.0f);
        const int before = CCountBase::GetCount();
        Run(c.make);
        Step();
        const CEntityRef<CLoadScreen> screen(Global<CLoadScreen>("s"));
        if (c.finishFirst) {
            Run("s:Finish()");
            Step();
            ASSERT_TRUE(screen.Get());
            EXPECT_EQ(nullptr, screen.Get()->GetProgressBar());
            EXPECT_EQ(before + 1, CCountBase::GetCount()) << "only the screen is left";
        }
        Run("s:Destroy() s = nil collectgarbage('collect')");
        Step();
        Step();
        EXPECT_FALSE(screen.Get());
        EXPECT_EQ(before, CCountBase::GetCount());
    }
}

}  // namespace
