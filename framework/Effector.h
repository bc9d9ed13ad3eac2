#pragma once

#include "framework/Entity.h"

namespace TIRQFramework {

// An entity that animates another entity and is never drawn itself. Parents
// tell their effector children apart from other children by this type.
class CEffector : public CEntity
{
};

}  // namespace TIRQFramework
