// Textures and render targets on the drawing device. Every texture's surface
// has power-of-two sides; a loaded picture sits at its top left with
// transparent black around it. Textures in a 32-bit format keep a copy of
// their pixels here, through which Texture_Lock hands them out; unlocking
// after a writable lock sends the locked rectangle to the device.
#include <algorithm>
#include <cstdio>

#include "host/GfxDevice.h"
#include "host/ImageDecoder.h"
#include "host/ImageSurface.h"
#include "platform/PAL_Impl.h"

namespace {

// The device's answer when it has no room for a texture.
constexpr int32_t kOutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);

}  // namespace

HTEXTURE PAL_Impl::Texture_Create(int width, int height)
{
    const int surfaceWidth = host::NextPowerOfTwo(width), surfaceHeight = host::NextPowerOfTwo(height);
    const HTEXTURE texture =
        width > 0 && height > 0 ? device_->CreateTexture(surfaceWidth, surfaceHeight) : 0;
    if (!texture) {
        PostError("Can't create texture");
        return 0;
    }
    TextureRecord& record = textures_[texture];
    record.format = host::PixelFormat::A8R8G8B8;
    record.pixels.assign(static_cast<size_t>(surfaceWidth) * surfaceHeight, 0);
    return texture;
}

// One attempt at making a texture of the decoded picture in a format; returns
// the texture or 0 with the failure code in `result`.
HTEXTURE PAL_Impl::MakeLoadedTexture(const host::DecodedImage& decoded, int32_t decodeResult,
                                     host::PixelFormat format, bool mipmap, int32_t& result)
{
    result = decodeResult;
    if (result != host::kImageOk)
        return 0;
    if (format == host::PixelFormat::Unknown) {
        result = host::kImageFormatNotAvailable;
        return 0;
    }
    host::Image surface = host::PadToPowerOfTwo(decoded.image);
    const HTEXTURE texture = device_->CreateTexture(surface.width, surface.height, mipmap);
    if (!texture || !device_->UploadTexture(texture, 0, 0, surface.width, surface.height, surface.pixels.data(),
                                            surface.width)) {
        if (texture)
            device_->FreeTexture(texture);
        result = kOutOfVideoMemory;
        return 0;
    }
    TextureRecord& record = textures_[texture];
    record.listed = true;
    record.imageWidth = decoded.image.width;
    record.imageHeight = decoded.image.height;
    record.format = format;
    if (host::IsLockableFormat(format))
        record.pixels = std::move(surface.pixels);
    return texture;
}

void PAL_Impl::DecodeTexture(const void* data, size_t size, DecodedTexture& out)
{
    out.decodeResult = host::DecodeImage(data, size, out.image);
    out.dds = host::IsDdsData(data, size);
}

HTEXTURE PAL_Impl::MakeDecodedTexture(const DecodedTexture& file, bool mipmap, const char* fileName)
{
    // DDS files are tried in their own format first, other files in A8R8G8B8.
    const host::PixelFormat first = file.dds ? file.image.fileFormat : host::PixelFormat::A8R8G8B8;
    const host::PixelFormat second = file.dds ? host::PixelFormat::A8R8G8B8 : file.image.fileFormat;
    int32_t result1 = 0, result2 = 0;
    HTEXTURE texture = MakeLoadedTexture(file.image, file.decodeResult, first, mipmap, result1);
    if (!texture)
        texture = MakeLoadedTexture(file.image, file.decodeResult, second, mipmap, result2);
    if (!texture) {
        char message[512];
        std::snprintf(message, sizeof message, "Can't create texture, HRESULT1 = %d, HRESULT2 = %d\nFileName: %s",
                      result1, result2, fileName);
        PostError(message);
    }
    return texture;
}

HTEXTURE PAL_Impl::Texture_Load(const char* filename, uint32_t size, bool bMipmap)
{
    DecodedTexture file;
    if (size) {
        DecodeTexture(filename, size, file);
        // Data handed over in memory has no name; its bytes are not text.
        return MakeDecodedTexture(file, bMipmap, "(memory)");
    }
    uint32_t length = 0;
    void* loaded = Resource_Load(filename, &length);
    if (!loaded)
        return 0;
    DecodeTexture(loaded, length, file);
    Resource_Free(loaded);
    return MakeDecodedTexture(file, bMipmap, filename);
}

void PAL_Impl::Texture_Decode(const char* filename, DecodedTexture& out)
{
    out = DecodedTexture();
    out.name = filename ? filename : "";
    std::string bytes;
    out.read = filename && ReadResource(filename, bytes, host::kImageFileBound);
    if (out.read)
        DecodeTexture(bytes.data(), bytes.size(), out);
}

HTEXTURE PAL_Impl::Texture_Make(const DecodedTexture& file, bool mipmap)
{
    if (!file.read)
        return Texture_Load(file.name.c_str(), 0, mipmap);
    return MakeDecodedTexture(file, mipmap, file.name.c_str());
}

void PAL_Impl::Texture_Free(HTEXTURE tex)
{
    textures_.erase(tex);
    if (tex && !IsTargetTexture(tex))
        device_->FreeTexture(tex);
}

void PAL_Impl::ReleaseTexturesAndTargets()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.listed)
            device_->FreeTexture(it->first);
        it = textures_.erase(it);
    }
    for (HTARGET target : targets_)
        device_->FreeTarget(target);
    targets_.clear();
}

bool PAL_Impl::IsTargetTexture(HTEXTURE tex) const
{
    for (HTARGET target : targets_)
        if (device_->TargetTexture(target) == tex)
            return true;
    return false;
}

int PAL_Impl::Texture_GetWidth(HTEXTURE tex, bool imageSize)
{
    if (imageSize) {
        const auto it = textures_.find(tex);
        return it != textures_.end() && it->second.listed ? it->second.imageWidth : 0;
    }
    int width = 0, height = 0;
    return device_->TextureSize(tex, width, height) ? width : 0;
}

int PAL_Impl::Texture_GetHeight(HTEXTURE tex, bool imageSize)
{
    if (imageSize) {
        const auto it = textures_.find(tex);
        return it != textures_.end() && it->second.listed ? it->second.imageHeight : 0;
    }
    int width = 0, height = 0;
    return device_->TextureSize(tex, width, height) ? height : 0;
}

int PAL_Impl::Texture_GetSize(HTEXTURE tex, bool imageSize)
{
    const auto it = textures_.find(tex);
    if (imageSize)
        return it != textures_.end() && it->second.listed ? it->second.imageWidth * it->second.imageHeight : 0;
    int width = 0, height = 0;
    if (!device_->TextureSize(tex, width, height))
        return 0;
    const host::PixelFormat format = it != textures_.end() ? it->second.format : host::PixelFormat::X8R8G8B8;
    return static_cast<int>(host::SurfaceBytes(format, width, height));
}

uint32_t* PAL_Impl::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height)
{
    const auto it = textures_.find(tex);
    int surfaceWidth = 0, surfaceHeight = 0;
    const bool known = device_->TextureSize(tex, surfaceWidth, surfaceHeight);
    // Only 32-bit textures can be locked; others answer null without a word.
    if (known && it != textures_.end() && !host::IsLockableFormat(it->second.format))
        return nullptr;

    TextureLock lock = {true, bReadOnly, 0, 0, surfaceWidth, surfaceHeight};
    if (width && height)
        lock = {true, bReadOnly, left, top, width, height};
    // Render-target textures live on the device only and cannot be locked.
    const bool ok = known && it != textures_.end() && !it->second.lock.active && lock.left >= 0 && lock.top >= 0 &&
                    lock.width > 0 && lock.height > 0 && lock.left + lock.width <= surfaceWidth &&
                    lock.top + lock.height <= surfaceHeight;
    if (!ok) {
        PostError("Can't lock texture");
        return nullptr;
    }
    TextureRecord& record = it->second;
    record.lock = lock;
    return &record.pixels[static_cast<size_t>(lock.top) * surfaceWidth + lock.left];
}

void PAL_Impl::Texture_Unlock(HTEXTURE tex)
{
    const auto it = textures_.find(tex);
    if (it == textures_.end() || !it->second.lock.active)
        return;
    TextureRecord& record = it->second;
    const TextureLock lock = record.lock;
    record.lock = TextureLock();
    int surfaceWidth = 0, surfaceHeight = 0;
    if (lock.readOnly || !device_->TextureSize(tex, surfaceWidth, surfaceHeight))
        return;
    device_->UploadTexture(tex, lock.left, lock.top, lock.width, lock.height,
                           &record.pixels[static_cast<size_t>(lock.top) * surfaceWidth + lock.left], surfaceWidth);
}

HTARGET PAL_Impl::Target_Create(int width, int height, bool zbuffer)
{
    const HTARGET target =
        width > 0 && height > 0
            ? device_->CreateTarget(host::NextPowerOfTwo(width), host::NextPowerOfTwo(height), zbuffer)
            : 0;
    if (!target) {
        // The device makes texture and depth surface in one go; a second try
        // without depth tells which of them failed.
        const HTARGET probe = zbuffer && width > 0 && height > 0
                                  ? device_->CreateTarget(host::NextPowerOfTwo(width), host::NextPowerOfTwo(height), false)
                                  : 0;
        if (probe)
            device_->FreeTarget(probe);
        PostError(probe ? "Can't create render target depth buffer" : "Can't create render target texture");
        return 0;
    }
    targets_.push_back(target);
    return target;
}

void PAL_Impl::Target_Free(HTARGET target)
{
    const auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it == targets_.end())
        return;
    targets_.erase(it);
    device_->FreeTarget(target);
}

HTEXTURE PAL_Impl::Target_GetTexture(HTARGET target)
{
    return target ? device_->TargetTexture(target) : 0;
}
