#pragma once
// The screen on which the player picks a profile: a list box of the game
// manager's players, ten rows at a time, starting with the current player
// selected. The scripts scroll it, reload it after the list changed and
// confirm the selection, which makes that player current.

#include <string>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/ListboxEntity.h"

class CPlayersScreen : public Norvane::CScreenEx
{
public:
    static constexpr int kRows = 10;

    // Registered, with its list box filled around the current player.
    explicit CPlayersScreen(const std::string& name);
    ~CPlayersScreen() override;

    // Takes the list box's selection, then the screen's own update.
    void Update(float dt) override;
    // The screen reads the list box's selection on its updates instead.
    void OnListboxClicked(const std::string& name, const std::string& value) override {}

    // Makes the selected player current, quietly; an empty name leaves no
    // current player.
    void PerformOK();
    const std::string& GetSelectedPlayer() const { return m_selectedName; }
    // One row up or down, without bounds; the Enabled answers tell whether
    // the move keeps the ten rows inside the list.
    void ScrollUp();
    void ScrollDown();
    bool ScrollUpEnabled() const;
    bool ScrollDownEnabled() const;
    // Selects the current player, brings it into view and refills.
    void ReloadData();

    int GetFirstRow() const { return m_firstRow; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    // Null once a script destroyed it.
    TIRQFramework::CListboxEntity* GetListBox() const { return m_listBox.Get(); }

private:
    void TakeSelection();
    // Scrolled above the list, the top row still shows the first player:
    // rows always stand for the players from this index on.
    int FirstShown() const;
    void Fill();

    Norvane::CEntityRef<TIRQFramework::CListboxEntity> m_listBox;
    std::string m_selectedName;
    int m_firstRow = 0;
    int m_selectedIndex = 0;
};

CPlayersScreen* CreatePlayersScreen();
