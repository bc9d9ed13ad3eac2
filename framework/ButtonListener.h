#pragma once

#include <string>

namespace TIRQFramework {

// Told by a button (normally its screen) of what the pointer does with it;
// every call carries the button's entity name. The defaults do nothing.
class CButtonListener
{
public:
    virtual ~CButtonListener() = default;

    virtual void OnButtonPress(const std::string& name) {}
    virtual void OnButtonDepress(const std::string& name) {}
    virtual void OnButtonMouseEnter(const std::string& name) {}
    virtual void OnButtonMouseLeave(const std::string& name) {}
};

}  // namespace TIRQFramework
