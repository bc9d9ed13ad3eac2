#include "Norvane/AppKit/ScreenController.h"

#include <algorithm>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"

namespace Norvane {

CScreenController::~CScreenController()
{
    for (const CEntityRef<CScreenEx>& ref : m_screens)
        if (CScreenEx* screen = ref.Get())
            if (screen->GetDelegate() == this)
                screen->SetDelegate(nullptr);
}

void CScreenController::SetCurrentScreen(CScreenEx* screen)
{
    CScreenEx* current = m_current.Get();
    if (screen == current)
        return;
    CEntityManager* manager = EngineEntityManager();
    if (current && manager)
        manager->ReleaseFocus(current);
    m_current = CEntityRef<CScreenEx>(screen);
    if (!screen)
        return;
    if (m_screens.empty() || !Same(m_screens.back(), screen))
        m_screens.emplace_back(screen);
    screen->SetDelegate(this);
    if (manager)
        manager->SetFocusTo(screen);
}

void CScreenController::ScreenDidFinish(CScreenEx* screen)
{
    // Nothing is called while the scripts define no such function.
    CallScriptValue<void>("ScreenDidFinish", [&](lua_State* L) {
        lua_getfield(L, LUA_GLOBALSINDEX, "ScreenDidFinish");
        if (!lua_toboolean(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        PushScriptArguments(L, screen);
    });
}

void CScreenController::ScreenDestroyed(CScreenEx* screen)
{
    m_screens.erase(std::remove_if(m_screens.begin(), m_screens.end(),
                                   [screen](const CEntityRef<CScreenEx>& ref) { return ref.Refers(screen); }),
                    m_screens.end());
    if (!Same(m_current, screen))
        return;
    // The destroyed screen is in the middle of its deletion: the entity
    // manager has already taken it out of the focus stack.
    m_current.Reset();
    // Screens deleted without telling this controller (their delegate was
    // changed) leave no entries behind.
    m_screens.erase(std::remove_if(m_screens.begin(), m_screens.end(),
                                   [](const CEntityRef<CScreenEx>& ref) { return !ref.Get(); }),
                    m_screens.end());
    if (!m_screens.empty())
        SetCurrentScreen(m_screens.back().Get());
}

void CScreenController::ReleaseScreens()
{
    for (const CEntityRef<CScreenEx>& ref : m_screens)
        if (CScreenEx* screen = ref.Get())
            screen->SetDelegate(nullptr);
}

std::vector<CScreenEx*> CScreenController::GetScreens() const
{
    std::vector<CScreenEx*> screens;
    for (const CEntityRef<CScreenEx>& ref : m_screens)
        screens.push_back(ref.Get());
    return screens;
}

}  // namespace Norvane
