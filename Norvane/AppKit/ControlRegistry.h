#pragma once

#include <vector>

namespace Norvane {

class CGUIControl;

// Every live control, registered with the entity manager or not, in order of
// construction. Each control adds itself when constructed and removes itself
// when destroyed. Safe to use from other files' static initialisers.
//
// Entries may be null: a control that goes while a walk over the list is in
// progress leaves a null entry behind, so that the walk's indices stay
// valid; the entries are dropped when the outermost walk ends.
std::vector<CGUIControl*>& GUIControlRegistry();

void AddToControlRegistry(CGUIControl* control);
void RemoveFromControlRegistry(CGUIControl* control);

// Marks a walk over the registry for its lifetime. A walk goes by index and
// reads the size again on every step: controls made meanwhile are appended
// and reached, controls gone meanwhile read as null.
class CControlRegistryWalk
{
public:
    CControlRegistryWalk();
    ~CControlRegistryWalk();
    CControlRegistryWalk(const CControlRegistryWalk&) = delete;
    CControlRegistryWalk& operator=(const CControlRegistryWalk&) = delete;
};

}  // namespace Norvane
