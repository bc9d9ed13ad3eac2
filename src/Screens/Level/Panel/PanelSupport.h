#pragma once
// Small lookups and switches shared by the panel's source files.

#include "framework/Engine.h"
#include "framework/Entity.h"
#include "src/Base/GameManager.h"

namespace panel_support {

// The current player; null before the game manager exists or while no
// player is current.
inline Norvane::SPlayer* CurrentPlayer()
{
    CGameManager* manager = CGameManager::InstanceIfMade();
    return manager ? manager->GetCurrPlayer() : nullptr;
}

inline void SetShown(TIRQFramework::CEntity& entity, bool shown)
{
    if (shown)
        entity.Show();
    else
        entity.Hide();
}

}  // namespace panel_support
