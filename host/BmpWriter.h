#pragma once
// Writing pictures as BMP files (24 bits per pixel, bottom-up rows), the
// form screenshots and desktop wallpapers are saved in.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The BMP file of a width x height picture of ARGB words whose rows are
// `pitch` words apart, top row first. Alpha is dropped.
std::vector<std::uint8_t> EncodeBmp(const std::uint32_t* pixels, int width, int height, int pitch);

// Writes that file, replacing an existing one atomically (see
// FileSystem.h; `path` may be a Windows-style path). False on failure.
bool SaveBmp(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitch);

} // namespace host
