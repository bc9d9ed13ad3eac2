#pragma once
// Keeping a purge off the textures of pictures that are drawn through copies.

#include <memory>

#include "platform/PAL.h"

namespace TIRQFramework {

// A count on a texture of the engine's resource manager: a purge leaves the
// texture alone while the count is held. Null without an engine and for a
// texture the manager did not make.
std::shared_ptr<const void> HoldEngineTexture(HTEXTURE texture);

}  // namespace TIRQFramework
