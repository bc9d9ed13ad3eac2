#pragma once

#include <string>

namespace TIRQFramework {

// Told by a list box of a press on it: the list box's entity name and a
// value text. The default does nothing.
class CListboxListener
{
public:
    virtual ~CListboxListener() = default;

    virtual void OnListboxClicked(const std::string& name, const std::string& value) {}
};

}  // namespace TIRQFramework
