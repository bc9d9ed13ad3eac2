// Textures and render targets of the OpenGL drawing device.
#include <vector>

#include "host/GfxDeviceState.h"

namespace host {

// --- textures ---

uint32_t GfxDevice::CreateTexture(int width, int height, bool mipmaps) {
    // Without a device, or for a width or height of zero or less, no texture is made and 0 (no id)
    // comes back.
    if (!impl_ || width <= 0 || height <= 0)
        return 0;
    GLint maxSize = 0;
    // Sizes beyond the driver's limit are refused before any OpenGL object exists, so a refusal
    // leaves nothing to delete.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize)
        return 0;
    TextureSlot slot;
    slot.width = width;
    slot.height = height;
    slot.mipmaps = mipmaps;
    glGenTextures(1, &slot.name);
    glActiveTexture(GL_TEXTURE2);  // a unit no stage uses, so bindings stay
    glBindTexture(GL_TEXTURE_2D, slot.name);
    // New textures are transparent black. The unsized format lets the
    // driver store texels in the order they are uploaded in, so that a
    // texture that changes every frame is copied, not reordered.
    std::vector<uint32_t> zeros(static_cast<size_t>(width) * height, 0);
    // Row length 0 reads rows exactly width pixels long; alignment 4 suits 32-bit words, so rows
    // carry no padding.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
    // The chain is generated from the zeroed level 0; without mipmaps, a maximum level of 0 leaves
    // a texture with its one level complete.
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Unit 0 is made active again after working on unit 2.
    glActiveTexture(GL_TEXTURE0);
    // When the table gives no id, the OpenGL texture is deleted so that it is not left without an
    // owner.
    const uint32_t id = impl_->textures.Add(slot);
    if (!id)
        glDeleteTextures(1, &slot.name);
    return id;
}

bool GfxDevice::UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* pixels,
                              int pitch) {
    TextureSlot* slot = impl_ ? impl_->Texture(texture) : nullptr;
    // A slot whose name is 0 is refused: a target's texture has no name while its surfaces are
    // released. The rectangle must lie inside the texture: x 60 and width 10 on a 64-wide texture
    // gives 70 > 64 and is refused.
    if (!slot || !slot->name || !pixels || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > slot->width || y + height > slot->height || pitch < width)
        return false;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, slot->name);
    // With pitch 256 and width 16, each row takes 16 pixels and the next row starts 256 words on;
    // the length goes back to 0 afterwards, so later uploads read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (slot->mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

bool GfxDevice::ReadTexture(uint32_t texture, std::vector<uint32_t>& pixels) {
    TextureSlot* slot = impl_ ? impl_->Texture(texture) : nullptr;
    if (!slot || !slot->name)
        return false;
    // The buffer holds width x height words; pack alignment 4 keeps the rows of 32-bit texels
    // unpadded, and only level 0 is read.
    pixels.assign(static_cast<size_t>(slot->width) * slot->height, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, slot->name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void GfxDevice::FreeTexture(uint32_t texture) {
    if (!impl_)
        return;
    bool ownedByTarget = false;
    // Every target is scanned: a target's texture is freed only through FreeTarget, so here it is
    // left alone.
    impl_->targets.ForEach([&](uint32_t, TargetSlot& target) { ownedByTarget |= target.texture == texture; });
    TextureSlot* slot = impl_->Texture(texture);
    if (!slot || ownedByTarget)
        return;
    // Stages showing the texture are unbound first, so that bound never holds a freed id.
    for (int stage = 0; stage < 2; ++stage)
        if (impl_->bound[stage] == texture)
            BindTexture(stage, 0);
    glDeleteTextures(1, &slot->name);
    impl_->textures.Remove(texture);
}

bool GfxDevice::TextureSize(uint32_t texture, int& width, int& height) const {
    const TextureSlot* slot = impl_ ? impl_->textures.Find(texture) : nullptr;
    if (!slot) {
        width = height = 0;
        return false;
    }
    width = slot->width;
    height = slot->height;
    return true;
}

bool GfxDevice::IsTexture(uint32_t texture) const {
    return impl_ && impl_->textures.Find(texture);
}

// --- render targets ---

uint32_t GfxDevice::CreateTarget(int width, int height, bool depthBuffer) {
    if (!impl_ || width <= 0 || height <= 0)
        return 0;
    TextureSlot texture;
    texture.width = width;
    texture.height = height;
    TargetSlot target;
    target.texture = impl_->textures.Add(texture);
    target.width = width;
    target.height = height;
    target.hasDepth = depthBuffer;
    if (!target.texture)
        return 0;
    // Without device objects the target is recorded with no surfaces; when creation fails, any
    // half-made objects and the texture id are dropped.
    if (impl_->objects && !impl_->CreateTargetSurfaces(target)) {
        impl_->ReleaseTargetSurfaces(target);
        impl_->textures.Remove(target.texture);
        return 0;
    }
    const uint32_t id = impl_->targets.Add(target);
    // A full target table gets the same cleanup, so no texture id is left without a target.
    if (!id) {
        impl_->ReleaseTargetSurfaces(target);
        impl_->textures.Remove(target.texture);
    }
    return id;
}

void GfxDevice::FreeTarget(uint32_t target) {
    TargetSlot* slot = impl_ ? impl_->targets.Find(target) : nullptr;
    if (!slot)
        return;
    // Drawing moves to the screen before the target's framebuffer is deleted.
    if (impl_->target == target)
        SetRenderTarget(0);
    for (int stage = 0; stage < 2; ++stage)
        if (impl_->bound[stage] == slot->texture)
            BindTexture(stage, 0);
    // Releasing the surfaces deletes the OpenGL texture too; after that the texture id and then
    // the target id are removed.
    impl_->ReleaseTargetSurfaces(*slot);
    impl_->textures.Remove(slot->texture);
    impl_->targets.Remove(target);
}

uint32_t GfxDevice::TargetTexture(uint32_t target) const {
    const TargetSlot* slot = impl_ ? impl_->targets.Find(target) : nullptr;
    return slot ? slot->texture : 0;
}

bool GfxDevice::TargetSize(uint32_t target, int& width, int& height) const {
    const TargetSlot* slot = impl_ ? impl_->targets.Find(target) : nullptr;
    if (!slot)
        return false;
    width = slot->width;
    height = slot->height;
    return true;
}

bool GfxDevice::TargetHasDepth(uint32_t target) const {
    const TargetSlot* slot = impl_ ? impl_->targets.Find(target) : nullptr;
    return slot && slot->hasDepth;
}

bool GfxDevice::SetRenderTarget(uint32_t target) {
    // Without device objects no surface exists, so every choice, the screen included, is refused.
    if (!impl_ || !impl_->objects)
        return false;
    const TargetSlot* slot = impl_->targets.Find(target);
    if (target && (!slot || !slot->framebuffer))
        return false;
    // A target's texture cannot be read while it is drawn into.
    if (slot)
        for (int stage = 0; stage < 2; ++stage)
            if (impl_->bound[stage] == slot->texture)
                BindTexture(stage, 0);
    // The target is recorded before SelectSurface, because Upright, which sets the origin and
    // viewport rows, reads it.
    impl_->target = target;
    impl_->SelectSurface(target);
    return true;
}

}  // namespace host
