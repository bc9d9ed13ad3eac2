/*
 * Each pixel is unpremultiplied, transformed and premultiplied again, so from may equal to.
 */
#include "swf/Pixels.h"

namespace swf {

void TintPixels(const uint32_t* from, size_t count, const ColorTransform& color, uint32_t* to)
{
    for (size_t i = 0; i < count; ++i)
        to[i] = Premultiplied(color.Apply(Straight(from[i])));
}

} // namespace swf
