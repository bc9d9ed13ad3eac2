/*
 * Finds the engine's resource manager, when an engine exists, and asks it for a hold on the
 * texture; otherwise returns null.
 */
#include "framework/TextureHold.h"

#include "framework/Engine.h"
#include "platform/ResourceManager.h"

namespace TIRQFramework {

std::shared_ptr<const void> HoldEngineTexture(HTEXTURE texture)
{
    const CEngine* engine = CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->HoldTexture(texture) : nullptr;
}

}  // namespace TIRQFramework
