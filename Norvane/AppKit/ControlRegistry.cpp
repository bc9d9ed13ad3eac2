#include "Norvane/AppKit/ControlRegistry.h"

#include <algorithm>

namespace Norvane {

namespace {

int s_walks = 0;
bool s_holesLeft = false;

}  // namespace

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
}

void RemoveFromControlRegistry(CGUIControl* control)
{
    std::vector<CGUIControl*>& registry = GUIControlRegistry();
    const std::vector<CGUIControl*>::iterator found = std::find(registry.begin(), registry.end(), control);
    if (found == registry.end())
        return;
    if (s_walks > 0) {
        *found = nullptr;
        s_holesLeft = true;
    } else {
        registry.erase(found);
    }
}

CControlRegistryWalk::CControlRegistryWalk()
{
    ++s_walks;
}

CControlRegistryWalk::~CControlRegistryWalk()
{
    if (--s_walks > 0 || !s_holesLeft)
        return;
    std::vector<CGUIControl*>& registry = GUIControlRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), nullptr), registry.end());
    s_holesLeft = false;
}

}  // namespace Norvane
