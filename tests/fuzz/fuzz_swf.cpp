// Any bytes given as a movie must load or be refused cleanly, and a loaded
// movie must draw its first frames without faults. The same bytes are also
// tried as the effects of a PlaceObject3 in a small movie (filter list,
// blend mode and what follows), so the filter reader and the layer drawing
// are reached without the container having to be found first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/Player.h"
#include "tools/swfwriter/SwfWriter.h"

namespace {

void Play(const std::uint8_t* data, std::size_t size, bool lowQuality)
{
    swf::Player player;
    if (!player.Load(data, size))
        return;
    std::vector<std::uint32_t> pixels(64 * 48);
    player.SetQuality(lowQuality ? swf::Quality::Low : swf::Quality::High);
    player.Render(pixels.data(), 64, 48, 64 * 4);
    player.Advance(1.0 / player.FrameRate());
    player.Render(pixels.data(), 64, 48, 64 * 4);
}

swftest::Bytes WithEffects(const std::uint8_t* data, std::size_t size)
{
    swftest::MovieWriter w(64, 48);
    swftest::ShapeBuilder s;
    s.Box(200, 200, 800, 600, s.Solid({255, 0, 0, 200}));
    w.Shape(1, s);
    w.PlaceNew(1, 1);
    swftest::Bits b;
    b.U8(0x02);       // a character
    b.U8(0x07 | 0x20); // filters, blend mode, caching, visibility
    b.U16(2);
    b.U16(1);
    b.Raw(swftest::Bytes(data, data + size));
    w.Add(70, b.bytes);
    w.ShowFrame();
    return w.File();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Play(data, size, size % 3 == 0);
    const swftest::Bytes movie = WithEffects(data, size);
    Play(movie.data(), movie.size(), size % 3 == 0);
    return 0;
}
