/*
 * Picks a decoder from the file's leading signature, checked in order as PNG, JPEG, then DDS, and
 * turns the outcome into device-style result codes.
 */
#include "host/ImageDecoder.h"

#include <cstring>
#include <new>

#include "host/ImageFormats.h"

namespace host {
namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

} // namespace

bool IsDdsData(const void* data, std::size_t size)
{
    return data && StartsWith(static_cast<const std::uint8_t*>(data), size, "DDS ", 4);
}

std::int32_t DecodeImage(const void* data, std::size_t size, DecodedImage& out)
{
    // Reset first, so that each failure, allocation failure inside a decoder included, hands back
    // an empty image rather than a half-filled one.
    out = DecodedImage();
    if (!data || size == 0)
        return kImageInvalidData;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        bool ok;
        if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8))
            ok = DecodePng(bytes, size, out.image);
        else if (StartsWith(bytes, size, "\xFF\xD8", 2))
            ok = DecodeJpeg(bytes, size, out.image);
        else if (IsDdsData(bytes, size))
            ok = DecodeDds(bytes, size, out);
        else
            ok = DecodeBmpOrTga(bytes, size, out.image);
        if (!ok) {
            out = DecodedImage();
            return kImageInvalidData;
        }
    } catch (const std::bad_alloc&) {
        out = DecodedImage();
        return kImageOutOfMemory;
    }
    return kImageOk;
}

} // namespace host
