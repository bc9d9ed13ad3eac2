#include "Norvane/AppKit/ControlRegistry.h"

namespace Norvane {

std::vector<CGUIControl*>& GUIControlRegistry()
{
    // Made on first use, so it exists before any static control; released at exit.
    static std::vector<CGUIControl*> registry;
    return registry;
}

}  // namespace Norvane
