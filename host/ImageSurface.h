#pragma once
// Turning a decoded picture into a texture surface with power-of-two sides.

#include "host/Image.h"

namespace host {

// The smallest power of two that is at least n (1 for n <= 1).
int NextPowerOfTwo(int n);

// The picture on a surface whose sides are rounded up to powers of two: the
// picture at the top left, the padding transparent black.
Image PadToPowerOfTwo(const Image& image);

} // namespace host
