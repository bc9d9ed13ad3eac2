#pragma once

#include <vector>

namespace Norvane {

class CGUIControl;

// Every live control, registered with the entity manager or not, in order of
// construction. Each control adds itself when constructed and removes itself
// when destroyed. Safe to use from other files' static initialisers.
std::vector<CGUIControl*>& GUIControlRegistry();

void AddToControlRegistry(CGUIControl* control);
void RemoveFromControlRegistry(CGUIControl* control);

}  // namespace Norvane
