#pragma once
// One counted reference to the platform layer for the length of a scope.

#include "platform/PAL.h"

namespace Norvane {

class PlatformReference {
public:
    PlatformReference() : m_pal(palCreate(PAL_VERSION)) {}
    ~PlatformReference()
    {
        if (m_pal)
            m_pal->Release();
    }
    PlatformReference(const PlatformReference&) = delete;
    PlatformReference& operator=(const PlatformReference&) = delete;

    PAL* operator->() const { return m_pal; }
    PAL* Get() const { return m_pal; }
    explicit operator bool() const { return m_pal != nullptr; }

private:
    PAL* m_pal;
};

}  // namespace Norvane
