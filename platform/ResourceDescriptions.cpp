// Building and freeing each kind of resource.
#include "platform/ResourceDescriptions.h"

#include "platform/Animation.h"
#include "platform/DistortionMesh.h"
#include "platform/Font.h"
#include "platform/ParticleSystem.h"
#include "platform/ResourceImage.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"
#include "platform/StringTable.h"

// Each description takes its own PAL reference from palCreate and releases it in the destructor
// when one was obtained.
ResDesc::ResDesc() : pal(palCreate(PAL_VERSION)) {}

ResDesc::~ResDesc() {
    if (pal)
        pal->Release();
}

bool RResource::Build(palResourceManager*) {
    // The file is loaded only while no handle is held, so calls after a success do nothing. A
    // failed load leaves null, and the next call tries again.
    if (!handle)
        handle = pal->Resource_Load(filename.c_str());
    return handle != nullptr;
}

void RResource::Free() {
    if (handle)
        pal->Resource_Free(handle);
    // Resetting to null makes the next Get load the file again.
    handle = nullptr;
}

bool RTexture::Build(palResourceManager*) {
    if (!handle)
        handle = LoadResourceImage(pal, filename, mipmap, "image of the texture '" + name + "'");
    return handle != 0;
}

void RTexture::Free() {
    if (handle)
        pal->Texture_Free(handle);
    handle = 0;
    // Dropping users ends InUse for this texture. Earlier holders keep their own count, but it no
    // longer ties to this description, and HoldTexture makes a new one.
    users.reset();
}

bool REffect::Build(palResourceManager*) {
    if (!handle)
        handle = pal->Effect_Load(filename.c_str());
    return handle != 0;
}

void REffect::Free() {
    if (handle)
        pal->Effect_Free(handle);
    handle = 0;
}

bool RMusic::Build(palResourceManager*) {
    if (!handle) {
        handle = pal->Music_Load(filename.c_str());
        pal->Music_SetAmplification(handle, amplify);
    }
    return handle != 0;
}

void RMusic::Free() {
    if (handle)
        pal->Music_Free(handle);
    handle = 0;
}

bool RStream::Build(palResourceManager*) {
    if (!handle)
        handle = pal->Stream_Load(filename.c_str());
    return handle != 0;
}

void RStream::Free() {
    if (handle)
        pal->Stream_Free(handle);
    handle = 0;
}

bool RTarget::Build(palResourceManager*) {
    if (!handle)
        handle = pal->Target_Create(width, height, zbuffer);
    return handle != 0;
}

void RTarget::Free() {
    if (handle)
        pal->Target_Free(handle);
    handle = 0;
}

namespace {

// Colour, depth, blend mode, hot spot and flips of a sprite or animation.
void ApplySpriteParameters(palSprite& sprite, const SpriteParameters& p) {
    sprite.SetColor(p.color);
    sprite.SetZ(p.z);
    sprite.SetBlendMode(p.blend);
    sprite.SetHotSpot(p.hotx, p.hoty);
    sprite.SetFlip(p.bXFlip, p.bYFlip, false);
}

}  // namespace

bool RSprite::Build(palResourceManager* rm) {
    if (!object) {
        // The texture is asked for in this sprite's group, so a texture name no script defines is
        // loaded as a file and added to that group.
        const HTEXTURE texture = rm->GetTexture(sprite.texname.c_str(), resgroup);
        object.reset(new palSprite(texture, sprite.tx, sprite.ty, sprite.w, sprite.h));
        ApplySpriteParameters(*object, sprite);
    }
    // Object descriptions report success even when the texture failed; the sprite then holds
    // texture 0.
    return true;
}

bool RAnimation::Build(palResourceManager* rm) {
    if (!object) {
        const HTEXTURE texture = rm->GetTexture(sprite.texname.c_str(), resgroup);
        object.reset(new palAnimation(texture, frames, fps, sprite.tx, sprite.ty, sprite.w, sprite.h));
        ApplySpriteParameters(*object, sprite);
        object->SetMode(mode);
    }
    return true;
}

bool RFont::Build(palResourceManager*) {
    if (!object) {
        object.reset(new palFont(filename.c_str(), mipmap));
        object->SetColor(color);
        object->SetZ(z);
        object->SetBlendMode(blend);
        object->scale = scale;
        object->proportion = proportion;
        object->tracking = tracking;
        object->spacing = spacing;
        object->rotation = rotation;
    }
    return true;
}

bool RParticle::Build(palResourceManager* rm) {
    if (!object) {
        // A sprite name that no sprite description has gives a system
        // without a sprite, which draws nothing.
        RSprite* desc = static_cast<RSprite*>(rm->FindRes(RES_SPRITE, spritename.c_str()));
        // Get builds the named sprite when needed; copying it keeps the system's sprite apart from
        // the description's object.
        palSprite* built = desc ? desc->Get(rm) : nullptr;
        sprite.reset(built ? new palSprite(*built) : nullptr);
        object.reset(new palParticleSystem(filename.c_str(), sprite.get()));
    }
    return true;
}

void RParticle::Free() {
    // The system is released before the sprite copy it was built with.
    object.reset();
    sprite.reset();
}

bool RDistort::Build(palResourceManager* rm) {
    if (!object) {
        object.reset(new palDistortionMesh(cols, rows));
        // As with sprites, an unknown texture name is loaded as a file into this description's
        // group.
        object->SetTexture(rm->GetTexture(texname.c_str(), resgroup));
        object->SetTextureRect(tx, ty, w, h);
        object->SetBlendMode(blend);
        object->Clear(color, z);
    }
    return true;
}

bool RStringTable::Build(palResourceManager*) {
    if (!object)
        object.reset(new palStringTable(filename.c_str()));
    return true;
}
