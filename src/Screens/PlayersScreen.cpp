#include "src/Screens/PlayersScreen.h"

#include <algorithm>
#include <vector>

#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Base/GameManager.h"

using TIRQFramework::CListboxEntity;

namespace {

const std::vector<Norvane::SPlayer*>& Players()
{
    return CGameManager::Instance().GetPlayers();
}

int PlayerCount()
{
    return static_cast<int>(Players().size());
}

}  // namespace

CPlayersScreen::CPlayersScreen(const std::string& name) : Norvane::CScreenEx(name)
{
    auto* list = new CListboxEntity("PL", this);
    list->SetXY(512.0f, 384.0f);
    list->SetZ(1.0f);
    list->SetSize(450.0f, 370.0f);
    list->SetFont("IngameMenu");
    list->SetHighlightColor(0x96B4AD92);
    AttachElement(list);
    m_listBox = list;
    ReloadData();
}

CPlayersScreen::~CPlayersScreen()
{
    // The list box tells this screen of presses: it must not outlive it,
    // even when a script took it off the screen.
    if (CListboxEntity* list = m_listBox.Get())
        list->Destroy();
}

void CPlayersScreen::Update(float dt)
{
    TakeSelection();
    Norvane::CScreenEx::Update(dt);
}

void CPlayersScreen::PerformOK()
{
    CGameManager::Instance().SetCurrPlayer(m_selectedName, true);
}

void CPlayersScreen::ScrollUp()
{
    TakeSelection();
    --m_firstRow;
    Fill();
}

void CPlayersScreen::ScrollDown()
{
    TakeSelection();
    ++m_firstRow;
    Fill();
}

bool CPlayersScreen::ScrollUpEnabled() const
{
    return PlayerCount() > kRows && m_firstRow > 0;
}

bool CPlayersScreen::ScrollDownEnabled() const
{
    return PlayerCount() > m_firstRow + kRows;
}

void CPlayersScreen::ReloadData()
{
    const std::vector<Norvane::SPlayer*>& players = Players();
    const Norvane::SPlayer* current = CGameManager::Instance().GetCurrPlayer();
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        if (players[i] == current) {
            m_selectedName = players[i]->name;
            m_selectedIndex = i;
            break;
        }
    }
    // A deleted player is no selection: confirming it would leave no player
    // current.
    if (!current && !m_selectedName.empty() &&
        std::none_of(players.begin(), players.end(),
                     [this](const Norvane::SPlayer* player) { return player->name == m_selectedName; }))
        m_selectedName.clear();

    if (m_selectedIndex < m_firstRow)
        m_firstRow = m_selectedIndex;
    else if (m_selectedIndex > m_firstRow + kRows - 1)
        m_firstRow = m_selectedIndex - (kRows - 1);

    const int count = static_cast<int>(players.size());
    if (m_firstRow + kRows > count)
        m_firstRow = std::max(count - kRows, 0);
    Fill();
}

void CPlayersScreen::TakeSelection()
{
    CListboxEntity* list = m_listBox.Get();
    if (!list || list->GetSelectedIndex() < 0)
        return;
    m_selectedIndex = FirstShown() + list->GetSelectedIndex();
    if (const CListboxEntity::Item* item = list->GetSelectedItem())
        m_selectedName = item->text;
}

int CPlayersScreen::FirstShown() const
{
    return std::max(m_firstRow, 0);
}

void CPlayersScreen::Fill()
{
    CListboxEntity* list = m_listBox.Get();
    if (!list)
        return;
    list->Clear();
    const std::vector<Norvane::SPlayer*>& players = Players();
    const int first = FirstShown();
    for (int i = first; i < static_cast<int>(players.size()) && i < first + kRows; ++i)
        list->AddItem(players[i]->name, 0);
    list->SetSelectedIndex(m_selectedIndex - first);
}

CPlayersScreen* CreatePlayersScreen()
{
    return new CPlayersScreen(std::string());
}

namespace Norvane {

void RegisterPlayersScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CPlayersScreen, CScreenEx>("PlayersScreen")
            .def("PerformOK", &CPlayersScreen::PerformOK)
            .def("GetSelectedPlayer", &CPlayersScreen::GetSelectedPlayer)
            .def("ScrollUp", &CPlayersScreen::ScrollUp)
            .def("ScrollDown", &CPlayersScreen::ScrollDown)
            .def("ScrollUpEnabled", &CPlayersScreen::ScrollUpEnabled)
            .def("ScrollDownEnabled", &CPlayersScreen::ScrollDownEnabled)
            .def("ReloadData", &CPlayersScreen::ReloadData),
        def("CreatePlayersScreen", &CreatePlayersScreen)
    ];
}

}  // namespace Norvane
