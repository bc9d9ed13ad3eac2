#pragma once
// Turning a decoded picture into texture surfaces: power-of-two padding and
// mip chains.

#include <vector>

#include "host/Image.h"

namespace host {

// The smallest power of two that is at least n (1 for n <= 1).
int NextPowerOfTwo(int n);

// The picture on a surface whose sides are rounded up to powers of two: the
// picture at the top left, the padding transparent black.
Image PadToPowerOfTwo(const Image& image);

// The full chain of smaller levels below `top` (not including it), each half
// the size of the one before (at least 1), down to 1 x 1. Each texel is the
// average of the 2 x 2 (or 2 x 1) texels it covers, per channel.
std::vector<Image> BuildMipChain(const Image& top);

} // namespace host
