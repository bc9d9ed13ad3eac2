// The players screen over the game manager's player list, driven by test
// scripts on a stepped clock with real queued clicks: which ten players its
// list box shows and which row is selected after loading and scrolling, the
// selection taken from a click and made current, and a list box that a
// script takes away.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Norvane/Engine/EntityRef.h"
#include "game/PlayerFilesFolder.h"
#include "game/SteppedScreenFixture.h"
#include "src/Base/GameManager.h"
#include "src/Screens/PlayersScreen.h"

namespace {

using TIRQFramework::CListboxEntity;

class PlayersScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    void SetUp() override
    {
        SteppedScreenFixture::SetUp();
        temp.Put("data/Scripts/GameInit.lua");
        testsupport::KeepPlayerFilesIn(engine, temp.Path());
        UsePlayers(0, -1);
    }

    void TearDown() override
    {
        SteppedScreenFixture::TearDown();
        UsePlayers(0, -1);
        Run("S = nil");
    }

    static CGameManager& Manager() { return CGameManager::Instance(); }

    static std::string Name(int index)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Player%02d", index);
        return name;
    }

    // Exactly count players "Player00" on, the one at current (-1: none)
    // current.
    static void UsePlayers(int count, int current)
    {
        while (Manager().GetProfilesCount() > 0)
            Manager().DeletePlayer(Manager().GetPlayers().front()->name);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Manager().AddPlayer(Name(i)));
        Manager().SetCurrPlayer(current >= 0 ? Name(current) : std::string(), true);
    }

    static std::vector<std::string> Names(int first, int count)
    {
        std::vector<std::string> names;
        for (int i = first; i < first + count; ++i)
            names.push_back(Name(i));
        return names;
    }

    static std::vector<std::string> Rows(const CListboxEntity& list)
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItem(i)->text);
        return rows;
    }

    // What the script sees: "<selected player> <up enabled> <down enabled>".
    std::string ScriptView()
    {
        Run("Note(S:GetSelectedPlayer() .. ' ' .. tostring(S:ScrollUpEnabled()) .. ' ' .."
            " tostring(S:ScrollDownEnabled()))");
        return Calls();
    }

    CPlayersScreen* Screen() { return Global<CPlayersScreen>("S"); }
};

TEST_F(PlayersScreenTest, TenRowsAroundTheCurrentPlayerWithItSelected)
{
    struct Case {
        int players;
        int current;
        int firstRow;
        int shown;
        int selectedRow;
        const char* scriptView;
    } cases[] = {
        {15, 12, 3, 10, 9, "Player12 true true"},
        {15, 2, 0, 10, 2, "Player02 false true"},
        {15, 14, 5, 10, 9, "Player14 true false"},
        {11, 10, 1, 10, 9, "Player10 true false"},
        {10, 9, 0, 10, 9, "Player09 false false"},
        {4, 3, 0, 4, 3, "Player03 false false"},
        // No current player: a new screen keeps the empty name and index 0.
        {15, -1, 0, 10, 0, " false true"},
        {0, -1, 0, 0, -1, " false false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, current " << c.current);
        UsePlayers(c.players, c.current);
        Run("S = CreatePlayersScreen()");
        CPlayersScreen* screen = Screen();
        ASSERT_NE(nullptr, screen);
        CListboxEntity* list = screen->GetListBox();
        ASSERT_NE(nullptr, list);
        EXPECT_EQ("PL", list->GetName());
        EXPECT_EQ(screen, list->GetParent());
        EXPECT_EQ((std::vector<float>{512, 384, 1}), (std::vector<float>{list->GetX(), list->GetY(), list->GetZ()}));
        EXPECT_EQ(c.firstRow, screen->GetFirstRow());
        EXPECT_EQ(Names(c.firstRow, c.shown), Rows(*list));
        EXPECT_EQ(c.selectedRow, list->GetSelectedIndex());
        EXPECT_EQ(c.scriptView, ScriptView());
        Run("S:Destroy()");
        Step();
    }
}

TEST_F(PlayersScreenTest, ScrolledSelectionStaysAndIsShownAgainWhenItComesBack)
{
    UsePlayers(15, 2);
    Run("S = CreatePlayersScreen()");
    CPlayersScreen* screen = Screen();
    CListboxEntity* list = screen->GetListBox();
    Step();

    Run("S:ScrollDown() S:ScrollDown() S:ScrollDown()");
    Step();
    EXPECT_EQ(3, screen->GetFirstRow());
    EXPECT_EQ(Names(3, 10), Rows(*list));
    EXPECT_EQ(-1, list->GetSelectedIndex());
    EXPECT_EQ("Player02 true true", ScriptView());

    Run("S:ScrollUp() S:ScrollUp()");
    Step();
    EXPECT_EQ(Names(1, 10), Rows(*list));
    EXPECT_EQ(1, list->GetSelectedIndex());
    EXPECT_EQ("Player02 true true", ScriptView());

    // Scrolled above the list the rows still start with the first player,
    // and the selected row is still the selected player.
    Run("S:ScrollUp() S:ScrollUp()");
    Step();
    EXPECT_EQ(-1, screen->GetFirstRow());
    EXPECT_EQ(Names(0, 10), Rows(*list));
    ASSERT_EQ(2, list->GetSelectedIndex());
    EXPECT_EQ("Player02", list->GetSelectedItem()->text);
    EXPECT_EQ(2, screen->GetSelectedIndex());
    EXPECT_EQ("Player02 false true", ScriptView());

    // Reloading brings the current player back into a full page.
    Manager().SetCurrPlayer(Name(13), true);
    Run("S:ReloadData()");
    EXPECT_EQ(4, screen->GetFirstRow());
    EXPECT_EQ(Names(4, 10), Rows(*list));
    EXPECT_EQ(9, list->GetSelectedIndex());
    EXPECT_EQ("Player13 true true", ScriptView());
}

TEST_F(PlayersScreenTest, ClickedRowIsTakenOnTheNextUpdateAndConfirmedAsTheCurrentPlayer)
{
    UsePlayers(15, 12);
    // The list box (450 x 370, rows 35 high) centred at the window's middle:
    // rows start at y 24 - 185 = -161, so y 20 lies in row 5.
    Run("S = CreatePlayersScreen() S:SetXY(-480, -360) controller:SetCurrentScreen(S)");
    Step();
    Click(32, 20);
    EXPECT_EQ(5, Screen()->GetListBox()->GetSelectedIndex());
    EXPECT_EQ("Player08 true true", ScriptView());
    EXPECT_EQ("Player12", Manager().GetCurrPlayer()->name) << "only confirming changes it";

    Run("S:PerformOK()");
    ASSERT_NE(nullptr, Manager().GetCurrPlayer());
    EXPECT_EQ("Player08", Manager().GetCurrPlayer()->name);
}

TEST_F(PlayersScreenTest, ConfirmingTheEmptySelectionLeavesNoCurrentPlayer)
{
    UsePlayers(3, -1);
    Run("S = CreatePlayersScreen()");
    Manager().SetCurrPlayer(Name(1), true);
    Run("Note(S:GetSelectedPlayer()) S:PerformOK()");
    EXPECT_EQ("", Calls());
    EXPECT_EQ(nullptr, Manager().GetCurrPlayer());
}

// The only player deleted from the screen: no player remains current, and
// the screen no longer offers the deleted one for confirming.
TEST_F(PlayersScreenTest, ADeletedPlayerIsNoLongerTheSelection)
{
    UsePlayers(1, 0);
    Run("S = CreatePlayersScreen()");
    Step();
    Run("GM:DeletePlayer(S:GetSelectedPlayer()) S:ReloadData() Note(S:GetSelectedPlayer())");
    EXPECT_EQ("", Calls());
    EXPECT_EQ(0u, Screen()->GetListBox()->GetItemCount());

    // With players left but none current, the row shown selected is the
    // selection again from the next update on.
    UsePlayers(3, -1);
    Run("S:ReloadData()");
    Step();
    Run("Note(S:GetSelectedPlayer()) GM:DeletePlayer('Player00') S:ReloadData() Note(S:GetSelectedPlayer())");
    EXPECT_EQ("Player00;", Calls());
    Step();
    Run("Note(S:GetSelectedPlayer())");
    EXPECT_EQ("Player01", Calls());
}

TEST_F(PlayersScreenTest, ListBoxTakenAwayByAScript)
{
    UsePlayers(12, 11);
    Run("S = CreatePlayersScreen()");
    CPlayersScreen* screen = Screen();
    Step();

    // Destroyed: the screen goes on without rows.
    screen->GetListBox()->Destroy();
    Step();
    EXPECT_EQ(nullptr, screen->GetListBox());
    Run("S:ScrollDown() S:ReloadData()");
    Step();
    EXPECT_EQ("Player11 true false", ScriptView());
    Run("S:Destroy()");
    Step();

    // Detached: it goes when the screen goes, since it tells the screen of
    // its presses.
    Run("S = CreatePlayersScreen()");
    screen = Screen();
    Step();
    Norvane::CEntityRef<CListboxEntity> list(screen->GetListBox());
    list.Get()->Detach();
    Run("S:Destroy()");
    Step();
    Step();
    EXPECT_EQ(nullptr, list.Get());
}

}  // namespace
