// Image files of any content must decode or fail cleanly.
#include <cstddef>
#include <cstdint>

#include "host/ImageDecoder.h"
#include "host/ImageSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    host::DecodedImage decoded;
    if (host::DecodeImage(data, size, decoded) == host::kImageOk && decoded.image.width <= 512 &&
        decoded.image.height <= 512)
        host::PadToPowerOfTwo(decoded.image);
    return 0;
}
