#pragma once

#include "framework/Entity.h"

namespace TIRQFramework {

// An entity that animates another entity, its parent, and is never drawn
// itself: it takes part in the update pass only. Parents tell their effector
// children apart from other children by this type.
class CEffector : public CEntity
{
public:
    CEffector();
    ~CEffector() override;
};

}  // namespace TIRQFramework
