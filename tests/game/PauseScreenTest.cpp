// The pause screen on the real device: its backdrop's alpha read back as
// pixels while it fades in, the shared font it draws with left as it was,
// and the keys that close it, fed as real queued input.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/SpriteEntity.h"
#include "platform/Font.h"
#include "platform/Sprite.h"
#include "SteppedScreenFixture.h"
#include "src/Base/GameApp.h"
#include "src/Screens/PauseScreen.h"

namespace {

using Norvane::CEntityRef;
using namespace sdl_events;

class RecordingListener : public CQuestionListener
{
public:
    void OnRequest(std::string& text, int value) override { requests.push_back(text + " " + std::to_string(value)); }
    std::vector<std::string> requests;
};

// A screen that opens the pause screen with itself as the listener, as the
// level screen does; it notes requests in a list that outlives it.
class ListeningScreen : public Norvane::CScreenEx, public CQuestionListener
{
public:
    explicit ListeningScreen(std::vector<std::string>& requests) : CScreenEx("level"), m_requests(requests) {}
    void OnRequest(std::string& text, int value) override { m_requests.push_back(text); }

private:
    std::vector<std::string>& m_requests;
};

class PauseScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    // The level's way of opening it: over everything else.
    CPauseScreen* Open()
    {
        CPauseScreen* pause = new CPauseScreen(&listener);
        pause->SetLayer(50000.0f);
        return pause;
    }

    RecordingListener listener;
};

// The channels of a colour seen through black of the given alpha.
uint32_t Darkened(uint32_t colour, unsigned alpha)
{
    uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned channel = (colour >> shift) & 0xFF;
        result |= ((channel * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

// Every channel within 2 of the other's (blending rounds).
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (a - e > 2 || e - a > 2)
        {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PauseScreenTest, BackdropDarkensTheScreenBySixtyPercentAsItFadesIn)
{
    const uint32_t floorColour = 0xFFC86432;
    auto* floor = new TIRQFramework::CSpriteEntity;
    floor->SetSprite(std::string());
    floor->SetColor(floorColour);
    floor->SetScaleX(Width);
    floor->SetScaleY(Height);
    engine.Manager().RegisterEntity(floor);
    Open();
    Step(0.0f);  // admission

    struct Stage {
        const char* name;
        float dt;
        unsigned alpha;  // of the black drawn over the floor
    };
    const Stage stages[] = {
        {"shown at opacity 0", 0.0f, 0},
        {"halfway through the fade", 0.5f, 76},  // 0x99 x 0.5, truncated
        {"fully shown", 0.5f, 0x99},
        {"stays", 0.5f, 0x99},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        Step(stage.dt);
        const std::vector<uint32_t> pixels = Drawn();
        for (const auto& at : {std::make_pair(0, 0), {Width / 2, Height / 2}, {Width - 1, Height - 1}})
            EXPECT_TRUE(ColorNear(Pixel(pixels, at.first, at.second), Darkened(floorColour, stage.alpha)))
                << "at " << at.first << ", " << at.second;
    }
}

TEST_F(PauseScreenTest, DrawingLeavesTheSharedFontAsItWas)
{
    palFont* font = PutScreenFont("data/FontUnicode/default.fnt", 'P');
    ASSERT_NE(nullptr, font);

    CPauseScreen* pause = Open();
    for (float opacity : {0.5f, 1.0f}) {
        SCOPED_TRACE(opacity);
        font->SetColor(0xFF102030);
        pause->SetOpacity(opacity);
        Frame([&] { pause->Render(); });
        EXPECT_EQ(0xFF102030u, font->GetColor());
    }
}

TEST_F(PauseScreenTest, KeysAndClicksAskTheListenerToResume)
{
    // Made during the frame of the click on the level's "Pause" button, it
    // first updates in the next frame.
    const CEntityRef<CPauseScreen> pause(Open());
    PushButton(true, SDL_BUTTON_LEFT, 10, 10);
    Step();
    PushButton(false, SDL_BUTTON_LEFT, 10, 10);
    Step();
    Step();
    EXPECT_TRUE(listener.requests.empty()) << "the opening press does not close it";
    ASSERT_TRUE(pause.Get());
    EXPECT_FALSE(pause.Get()->IsDestroy());

    PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    Step(0.0f);
    EXPECT_EQ(std::vector<std::string>{"SetPaused 0"}, listener.requests);
    ASSERT_TRUE(pause.Get());
    EXPECT_TRUE(pause.Get()->IsDestroy()) << "fading out to its end";

    // A click during the fade-out asks again; nothing else starts over.
    PushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    PushButton(true, SDL_BUTTON_RIGHT, 10, 10);
    Step(0.0f);
    EXPECT_EQ(2u, listener.requests.size());
    Step(0.0f);
    EXPECT_EQ(2u, listener.requests.size()) << "a held button is no new press";

    for (int i = 0; i < 3; ++i)
        Step(0.5f);
    EXPECT_FALSE(pause.Get()) << "deleted at the end of the fade";
    PushButton(false, SDL_BUTTON_RIGHT, 10, 10);
    Step();
}

TEST_F(PauseScreenTest, LosingTheFocusClosesItWithoutAnAnswer)
{
    CEntityRef<CPauseScreen> pause(Open());
    auto* other = new Norvane::CScreenEx("other");
    Step(0.0f);  // admission
    engine.Manager().SetFocusTo(pause.Get());
    engine.Manager().SetFocusTo(other);
    ASSERT_TRUE(pause.Get());
    EXPECT_TRUE(pause.Get()->IsDestroy());

    PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    Step(0.0f);
    EXPECT_TRUE(listener.requests.empty());
    for (int i = 0; i < 2; ++i)
        Step(1.0f);
    EXPECT_FALSE(pause.Get());
}

TEST_F(PauseScreenTest, AListenerScreenThatIsGoneIsNotTold)
{
    std::vector<std::string> requests;
    for (bool levelGone : {false, true}) {
        SCOPED_TRACE(levelGone ? "the level destroyed under the pause" : "the level still there");
        requests.clear();
        auto* level = new ListeningScreen(requests);
        const CEntityRef<CPauseScreen> pause(new CPauseScreen(level));
        Step(0.0f);
        if (levelGone) {
            level->Destroy();
            Step(0.0f);
        }
        PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
        PushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
        Step(0.0f);
        EXPECT_EQ(levelGone ? 0u : 1u, requests.size());
        ASSERT_TRUE(pause.Get());
        EXPECT_TRUE(pause.Get()->IsDestroy());
        pause.Get()->Destroy();
        if (!levelGone)
            level->Destroy();
        Step(0.0f);
    }
}

}  // namespace
