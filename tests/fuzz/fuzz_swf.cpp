// Any bytes given as a movie must load or be refused cleanly, and a loaded
// movie must draw its first frames and take a press and a drag of the
// mouse without faults. The same bytes are also
// tried as the effects of a PlaceObject3 in a small movie (filter list,
// blend mode and what follows), so the filter reader and the layer drawing
// are reached without the container having to be found first. Then they
// are tried as the markup of a text field drawn with the system's fonts,
// and last as a video stream (see VideoMovie), played forward and seeking
// back, so the frame decoders see data of any shape.
#include <cstddef>
#include <algorithm>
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
    player.MouseMove(20, 20, false);
    player.MouseDown(20, 20);
    player.MouseMove(40, 30, true);
    player.MouseUp(40, 30);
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

// The field's flags and font come from the input's size.
swftest::Bytes WithHtmlField(const std::uint8_t* data, std::size_t size)
{
    swftest::MovieWriter w(64, 48);
    w.Add(swftest::DeviceFontTag(1, size % 2 ? "_sans" : "_typewriter", size % 4 >= 2));
    swftest::EditText e;
    e.x0 = 100;
    e.y0 = 100;
    e.x1 = 1200;
    e.y1 = 900;
    e.html = size % 13 != 0;
    e.multiline = size % 3 != 0;
    e.wordWrap = size % 5 != 0;
    e.border = size % 7 == 0;
    e.password = size % 17 == 0;
    e.autoSize = size % 19 == 0;
    e.align = static_cast<uint8_t>(size % 4);
    e.indent = static_cast<int16_t>(size % 9 * 40);
    e.leading = static_cast<int16_t>(size % 6 * 20 - 40);
    e.variable = size % 11 == 0 ? "v" : "";
    for (std::size_t i = 0; i < size; ++i)
        if (data[i])
            e.text += static_cast<char>(data[i]);
    w.Add(e.Encode());
    w.PlaceNew(2);
    w.ShowFrame();
    return w.File();
}

// Byte 0 picks the codec, byte 1 is the stream's flags byte (its bit 4
// tints the video, differently from frame 4 on), bytes 2 and 3 its width
// and height less one; then up to 8 frames, each a big-endian 16-bit length
// and its bytes.
swftest::Bytes VideoMovie(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return {};
    swftest::MovieWriter w(64, 48);
    const int width = data[2] + 1, height = data[3] + 1;
    w.Add(swftest::VideoStreamTag(1, 8, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                  static_cast<std::uint8_t>(data[0] % 8), data[1] & 1, (data[1] >> 1) & 7));
    std::size_t pos = 4;
    for (int frame = 0; frame < 8 && pos + 2 <= size; ++frame) {
        const std::size_t length = std::min<std::size_t>(size - pos - 2, data[pos] << 8 | data[pos + 1]);
        pos += 2;
        w.Add(swftest::VideoFrameTag(1, static_cast<std::uint16_t>(frame), swftest::Bytes(data + pos, data + pos + length)));
        pos += length;
        swftest::Place p;
        p.ratio = frame;
        if (frame == 0)
            p.character = 1;
        else
            p.move = true;
        if ((data[1] & 0x10) && (frame == 0 || frame == 4)) {
            p.hasCx = true;
            p.cx.mr = frame == 0 ? 128 : 256;
            p.cx.ag = frame == 0 ? 0 : 60;
        }
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    return w.File();
}

void PlayVideo(const swftest::Bytes& movie)
{
    swf::Player player;
    if (!player.Load(movie.data(), movie.size()))
        return;
    std::vector<std::uint32_t> pixels(64 * 48);
    for (int frame : {0, 1, 2, 3, 4, 5, 6, 7, 1, 6, 0}) {
        player.GotoFrame(frame);
        player.Render(pixels.data(), 64, 48, 64 * 4);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Play(data, size, size % 3 == 0);
    const swftest::Bytes movie = WithEffects(data, size);
    Play(movie.data(), movie.size(), size % 3 == 0);
    const swftest::Bytes field = WithHtmlField(data, size);
    Play(field.data(), field.size(), size % 3 == 0);
    PlayVideo(VideoMovie(data, size));
    return 0;
}
