#include "Norvane/AppKit/ControlRegistry.h"

#include <algorithm>

#include "Norvane/AppKit/HoverCandidates.h"

namespace Norvane {

std::vector<CGUIControl*>& GUIControlRegistry()
{
    // Made on first use, so it exists before any static control; never
    // freed, so that controls deleted late at exit (those the script host
    // deletes when it closes its state) still find it.
    static std::vector<CGUIControl*>* const registry = new std::vector<CGUIControl*>;
    return *registry;
}

void AddToControlRegistry(CGUIControl* control)
{
    GUIControlRegistry().push_back(control);
    NoteHitShapeChanged();
}

void RemoveFromControlRegistry(CGUIControl* control)
{
    std::vector<CGUIControl*>& registry = GUIControlRegistry();
    const std::vector<CGUIControl*>::iterator found = std::find(registry.begin(), registry.end(), control);
    if (found == registry.end())
        return;
    NoteHitShapeChanged();
    registry.erase(found);
}

}  // namespace Norvane
