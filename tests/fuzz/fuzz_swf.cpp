// Any bytes given as a movie must load or be refused cleanly, and a loaded
// movie must draw its first frames without faults.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    swf::Player player;
    if (!player.Load(data, size))
        return 0;
    std::vector<std::uint32_t> pixels(64 * 48);
    player.SetQuality(size % 3 == 0 ? swf::Quality::Low : swf::Quality::High);
    player.Render(pixels.data(), 64, 48, 64 * 4);
    player.Advance(1.0 / player.FrameRate());
    player.Render(pixels.data(), 64, 48, 64 * 4);
    return 0;
}
