#include "platform/Color.h"

namespace {

// One component times 255, truncated. Values outside the int range (and NaN)
// are undefined to convert, so they are brought into it first; the wrap-around
// of the sum below is what spills into the neighbouring bytes.
uint32_t ComponentBits(float component)
{
    float scaled = component * 255.0f;
    if (!(scaled > -2147483648.0f))
        scaled = scaled != scaled ? 0.0f : -2147483648.0f;
    else if (scaled >= 2147483648.0f)
        scaled = 2147483520.0f;
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

} // namespace

uint32_t palColorRGB::GetHWColor() const
{
    return (ComponentBits(a) << 24) + (ComponentBits(r) << 16) + (ComponentBits(g) << 8) + ComponentBits(b);
}
