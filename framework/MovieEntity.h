#pragma once

#include "framework/Entity.h"

namespace TIRQFramework {

// A movie drawn into a texture. The application finds its movies by this
// type among the registered entities to pause them while it has no focus.
class CMovieEntity : public CEntity
{
};

}  // namespace TIRQFramework
