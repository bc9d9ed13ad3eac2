#include "framework/GUIEntityList.h"

namespace TIRQFramework {

std::list<CGUIEntity*>& GUIEntityList()
{
    // Made on first use, so it exists before any static GUI entity; released at exit.
    static std::list<CGUIEntity*> entities;
    return entities;
}

}  // namespace TIRQFramework
