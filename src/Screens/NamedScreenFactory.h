#pragma once
#include <string>

// Script-side factory for screens built from a name alone. The screen
// registers itself with the entity manager, which owns it.
template <class Screen>
Screen* CreateNamedScreen(const std::string& name)
{
    return new Screen(name);
}
