/*
 * Maps cursor handles to SDL cursors. Handles below kFirstImageCursor are CursorShape values, and
 * those from it up index pictures loaded by ImageCursorHandle. Each picture is decoded once per
 * absolute path and kept in a function-local static table. CursorFor makes SDL cursors on first
 * request and caches them by handle until ReleaseCursors frees them.
 */
#include "host/Cursors.h"

#include <SDL.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "host/ImageDecoder.h"

namespace host {

namespace {

// Handles from here up are image cursors; CursorFor tests this before it tests the shape range.
const std::uint32_t kFirstImageCursor = 0x1000;

struct ImageCursor {
    std::string path;
    Image image;
};

struct CursorTable {
    std::vector<ImageCursor> images;  // handle kFirstImageCursor + index
    // Keyed by handle; a null entry records a cursor that SDL failed to make.
    std::map<std::uint32_t, SDL_Cursor*> made;
};

CursorTable& Table()
{
    static CursorTable table;
    return table;
}

SDL_SystemCursor SdlShape(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::No: return SDL_SYSTEM_CURSOR_NO;
    case CursorShape::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

SDL_Cursor* MakeImageCursor(const Image& image)
{
    // The image's words are A8R8G8B8, as SDL's ARGB8888 reads them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    // The hot spot is the picture's centre; for example, (16, 16) for a 32x32 image.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.width / 2, image.height / 2);
    // The surface is freed at once; only the cursor is kept.
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

std::uint32_t SystemCursorHandle(CursorShape shape)
{
    // A shape's handle is its enum value, which CursorFor casts back.
    return static_cast<std::uint32_t>(shape);
}

std::uint32_t ImageCursorHandle(const std::string& path)
{
    // By the absolute path: the same relative name in another folder is
    // another picture.
    std::error_code error;
    // lexically_normal folds "." and ".." away, so different spellings of one file share one
    // entry.
    const std::string key = std::filesystem::absolute(path, error).lexically_normal().string();
    std::vector<ImageCursor>& images = Table().images;
    // A path already loaded gets its old handle back without the file being read again.
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].path == key)
            return kFirstImageCursor + static_cast<std::uint32_t>(i);
    std::string bytes;
    const ReadProblem problem = ReadWholeFile(path, kImageFileBound, bytes);
    // No picture is the game's choice; anything else in its place is named.
    if (problem != ReadProblem::Missing)
        ReportUnreadable(path, problem, kImageFileBound);
    DecodedImage decoded;
    // A failed load returns 0 and records nothing, so the next call with that path tries again.
    if (problem != ReadProblem::None || DecodeImage(bytes.data(), bytes.size(), decoded) != kImageOk ||
        decoded.image.width <= 0 || decoded.image.height <= 0)
        return 0;
    // The handle is the index into images, which stays valid because entries are never removed.
    images.push_back({key, std::move(decoded.image)});
    return kFirstImageCursor + static_cast<std::uint32_t>(images.size() - 1);
}

SDL_Cursor* CursorFor(std::uint32_t handle)
{
    CursorTable& table = Table();
    const auto made = table.made.find(handle);
    if (made != table.made.end())
        return made->second;
    SDL_Cursor* cursor = nullptr;
    if (handle >= kFirstImageCursor) {
        const std::uint32_t index = handle - kFirstImageCursor;
        // An image handle past the table gives null and is not cached.
        if (index >= table.images.size())
            return nullptr;
        cursor = MakeImageCursor(table.images[index].image);
    } else if (handle >= SystemCursorHandle(CursorShape::Arrow) && handle <= SystemCursorHandle(CursorShape::No)) {
        cursor = SDL_CreateSystemCursor(SdlShape(static_cast<CursorShape>(handle)));
    } else {
        return nullptr;
    }
    // A failure is kept too: it is not retried on every cursor message.
    table.made[handle] = cursor;
    return cursor;
}

void ReleaseCursors()
{
    for (const auto& entry : Table().made)
        if (entry.second)
            SDL_FreeCursor(entry.second);
    // Only the SDL cursors are freed. The decoded pictures stay, so their handles still work and
    // CursorFor makes their cursors again.
    Table().made.clear();
}

}  // namespace host
