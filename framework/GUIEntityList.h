#pragma once

#include <list>

namespace TIRQFramework {

class CGUIEntity;

// Every live GUI entity; each adds itself when constructed and removes itself
// when destroyed. Separate from the control registry. Safe to use from other
// files' static initialisers.
std::list<CGUIEntity*>& GUIEntityList();

}  // namespace TIRQFramework
