// The process-wide linear-congruential random numbers.
#include <utility>

#include "host/Clock.h"
#include "platform/PAL_Impl.h"

namespace {

uint32_t g_seed = 0;

uint32_t Step()
{
    g_seed = 214013u * g_seed + 2531011u;
    return g_seed;
}

}  // namespace

void PAL_Impl::Random_Seed(int seed)
{
    g_seed = seed ? static_cast<uint32_t>(seed) : clock_->Milliseconds();
}

// A reversed range is taken the right way round, and the full 32-bit range
// (whose size does not fit in 32 bits) takes every value, so the modulo
// never divides by zero.
int PAL_Impl::Random_Int(int min, int max)
{
    const uint32_t s = Step();
    const uint32_t r = s ^ (s >> 15);
    if (max < min)
        std::swap(min, max);
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t offset = range ? r % range : r;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float PAL_Impl::Random_Float(float min, float max)
{
    const float k = 1.0f / 65535.0f;
    const float unit = static_cast<float>(Step() >> 16) * k;
    return min + unit * (max - min);
}
