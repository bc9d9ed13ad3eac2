// The hint and skip countdown on a stepped clock: the fill drawn on the
// offscreen device, the paused buttons, the reset looks, the start values
// per player and the saved "HintTimer".

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"

namespace panel_countdown_test {

using Norvane::CGameObjectBase;
using paneltest::PanelFixture;

class PanelCountdownTest : public PanelFixture
{
protected:
    std::string HintTimer()
    {
        Norvane::SPlayer* player = CGameManager::Instance().GetCurrPlayer();
        if (!player || !player->gameState.HasState("HintTimer"))
            return "(none)";
        return player->gameState.GetState("HintTimer").Get(0);
    }

    bool Paused(CPanel* panel, const char* name) { return Object(panel, name)->GetPausedFlag(); }

    // While the countdown runs the hint is off, both buttons are paused and
    // the finished image is hidden; once it ends, all of it is undone.
    void ExpectRunning(CPanel* panel, bool running)
    {
        SCOPED_TRACE(running ? "a running countdown" : "an ended countdown");
        EXPECT_EQ(!running, panel->IsHintEnabled());
        EXPECT_EQ(running, Paused(panel, "button_l_hint"));
        EXPECT_EQ(running, Paused(panel, "button_l_skip"));
        EXPECT_EQ(running, Object(panel, "timer_filled")->GetHiddenFlag());
    }
};

TEST_F(PanelCountdownTest, TheHintFillsFromTheBottomAndEndsWithTheButtonsReset)
{
    UsePlayer("Anna");
    CPanel* panel = MakeShownPanel();
    ASSERT_NE(nullptr, panel);
    panel->SetMode(PANEL_MODE_TASKS);
    Object(panel, "hint_mouse_over")->SetVisible(true);
    Object(panel, "hint")->SetVisible(false);

    panel->ButtonPress("Hint");
    EXPECT_FLOAT_EQ(60.0f, panel->GetDelayTimer());
    EXPECT_EQ("60", HintTimer());
    ExpectRunning(panel, true);
    EXPECT_EQ(Object(panel, "button_l_hint"), Object(panel, "timer_back1")->GetParent());
    EXPECT_EQ(Object(panel, "button_l_hint"), Object(panel, "timer_filled")->GetParent());

    Step(45.0f, 0.5f);
    EXPECT_FLOAT_EQ(15.0f, panel->GetDelayTimer());
    EXPECT_EQ("15", HintTimer());

    // 16 x 16 around (32, 36) in the window: with a quarter of the wait
    // left, the lower three quarters of the image stand where the whole
    // image would, the top quarter is empty.
    const std::vector<uint32_t> pixels = Snapshot("countdown-15-of-60");
    EXPECT_EQ(0xFF000000u, Pixel(pixels, 32, 29)) << "the image's top quarter is not drawn";
    EXPECT_EQ(0xFF000000u, Pixel(pixels, 32, 31));
    EXPECT_EQ(paneltest::kFillTop, Pixel(pixels, 32, 32)) << "image rows 4 and 5 are red";
    EXPECT_EQ(paneltest::kFillTop, Pixel(pixels, 32, 33));
    EXPECT_EQ(paneltest::kFillBottom, Pixel(pixels, 32, 34));
    EXPECT_EQ(paneltest::kFillBottom, Pixel(pixels, 32, 43));
    EXPECT_EQ(0xFF000000u, Pixel(pixels, 32, 45)) << "nothing below the image";

    Step(15.0f, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, panel->GetDelayTimer());
    EXPECT_EQ("0", HintTimer());
    ExpectRunning(panel, false);
    EXPECT_TRUE(Object(panel, "hint")->IsVisible());
    EXPECT_FALSE(Object(panel, "hint_mouse_over")->IsVisible());

    const std::vector<uint32_t> full = Snapshot("countdown-over");
    EXPECT_EQ(paneltest::kFillTop, Pixel(full, 32, 29)) << "the whole image";
}

TEST_F(PanelCountdownTest, AMiniGameCountsOnTheSkipButtonAndLeavesTheSavedStateAlone)
{
    UsePlayer("Anna");
    CPanel* panel = MakeShownPanel();
    panel->SetMode(PANEL_MODE_MINIGAME);
    EXPECT_TRUE(panel->IsInMiniGame());
    EXPECT_FLOAT_EQ(120.0f, panel->GetDelayTimer());
    EXPECT_EQ(Object(panel, "button_l_skip"), Object(panel, "timer_back1")->GetParent());
    Step(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(90.0f, panel->GetDelayTimer());
    EXPECT_EQ("(none)", HintTimer()) << "written only in mode 1";

    // Mode 4 keeps the mini-game, so coming back starts no new countdown.
    panel->SetMode(PANEL_MODE_RAISED);
    panel->SetMode(PANEL_MODE_MINIGAME);
    EXPECT_FLOAT_EQ(90.0f, panel->GetDelayTimer());

    // Mode 0 ends any countdown at once.
    panel->SetMode(PANEL_MODE_INVENTORY);
    EXPECT_FLOAT_EQ(0.0f, panel->GetDelayTimer());
    EXPECT_FALSE(Paused(panel, "button_l_skip"));
}

TEST_F(PanelCountdownTest, AHintCountdownRunningIntoAMiniGameBecomesTheSkipWait)
{
    UsePlayer("Anna");
    CPanel* panel = MakeShownPanel();
    panel->SetMode(PANEL_MODE_TASKS);
    panel->SetDelayTimer(10.0f);
    panel->SetMode(PANEL_MODE_MINIGAME);
    EXPECT_FLOAT_EQ(10.0f, panel->GetDelayTimer());
}

TEST_F(PanelCountdownTest, IdleAndNegativeValues)
{
    CPanel* panel = MakeShownPanel();
    CGameObjectBase* filled = Object(panel, "timer_filled");

    // Zero while idle shows the finished image and both backgrounds.
    Object(panel, "timer_back2")->Hide();
    panel->SetDelayTimer(0.0f);
    EXPECT_FALSE(filled->GetHiddenFlag());
    EXPECT_FALSE(Object(panel, "timer_back2")->GetHiddenFlag());

    // A negative value ends a countdown without showing the finished image.
    panel->SetDelayTimer(5.0f);
    EXPECT_TRUE(filled->GetHiddenFlag());
    panel->SetDelayTimer(-1.0f);
    EXPECT_TRUE(filled->GetHiddenFlag());
    EXPECT_TRUE(panel->IsHintEnabled());
    EXPECT_FALSE(Object(panel, "button_l_hint")->GetPausedFlag());

    // A wait longer than the start value draws an empty fill.
    panel->SetDelayTimer(90.0f);
    const std::vector<uint32_t> pixels = Snapshot("countdown-longer-than-start");
    for (int y = 28; y < 44; ++y)
        EXPECT_EQ(0xFF000000u, Pixel(pixels, 32, y)) << y;
}

struct StartCase {
    const char* what;
    std::vector<std::string> playMode;  // values of "ChosedPlayMode"; empty: no such state
    bool player;
    float hint, miniGame;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.what;
}

class PanelStartValues : public PanelFixture, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(PanelStartValues, FollowTheCurrentPlayersPlayMode)
{
    const StartCase& c = GetParam();
    for (Norvane::SPlayer* player : CGameManager::Instance().GetPlayers())
        player->gameState.Clear();
    if (c.player) {
        UsePlayer("Bert");
        for (const std::string& value : c.playMode)
            CGameManager::Instance().GetCurrPlayer()->gameState.AddState("ChosedPlayMode", value);
    }
    EXPECT_FLOAT_EQ(c.hint, GetStartHintTimer()) << c.what;
    EXPECT_FLOAT_EQ(c.miniGame, GetStartMiniGameTimer()) << c.what;

    // The hint button in mode 1 starts that wait; without a player nothing
    // is written anywhere.
    CPanel* panel = MakePanel();
    panel->SetMode(PANEL_MODE_TASKS);
    panel->ButtonPress("Hint");
    EXPECT_FLOAT_EQ(c.hint, panel->GetDelayTimer());
    Step(1.0f, 0.5f);
    if (!c.player)
        for (Norvane::SPlayer* player : CGameManager::Instance().GetPlayers())
            EXPECT_FALSE(player->gameState.HasState("HintTimer")) << player->name;
}

const StartCase kStartCases[] = {
    {"no current player", {}, false, 60.0f, 120.0f},
    {"a player without a play mode", {}, true, 60.0f, 120.0f},
    {"a normal player", {"Normal"}, true, 60.0f, 120.0f},
    {"an expert", {"Expert"}, true, 90.0f, 180.0f},
    {"expert among other values", {"Casual", "Expert"}, true, 90.0f, 180.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, PanelStartValues, ::testing::ValuesIn(kStartCases));

}  // namespace panel_countdown_test
