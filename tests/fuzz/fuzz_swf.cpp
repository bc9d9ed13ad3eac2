// Any bytes given as a movie must load or be refused cleanly, and a loaded
// movie must draw its first frames and take a press and a drag of the
// mouse without faults. The same bytes are also
// tried as the effects of a PlaceObject3 in a small movie (filter list,
// blend mode and what follows), so the filter reader and the layer drawing
// are reached without the container having to be found first. Then they
// are tried as the markup of a text field drawn with the system's fonts,
// and last as a video stream (see VideoMovie), played forward and seeking
// back, so the frame decoders see data of any shape. The bytes are also the
// tags of a sprite each state of a button shows (see WithButtonClips).
//
// The input's size picks how each movie is played (see Mode): some inputs
// have the scripts' data collected after every script run, so data the
// collector fails to keep is freed at once and its next use caught, and
// some play many frames with the mouse going over, pressing and leaving.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "SwfMouseRound.h"
#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfWriter.h"

namespace {

// Frames played by an input that plays many: enough for clips to come and
// go many times over, few enough that a run stays quick (fewer while every
// script run is followed by a collection, which costs most then).
constexpr int kManyFrames = 40, kManyFramesCollecting = 12;

struct Mode {
    bool lowQuality;
    bool collectAfterEveryRun;
    int moreFrames; // played after the first, with the mouse going round
};

Mode ModeOf(std::size_t size)
{
    // Each costs several times a plain run: a quarter of the inputs collect,
    // a fifth play many frames.
    const bool collect = size % 4 == 1, many = size % 5 == 0;
    return {size % 3 == 0, collect, !many ? 0 : collect ? kManyFramesCollecting : kManyFrames};
}

void Play(const std::uint8_t* data, std::size_t size, const Mode& mode)
{
    // A script stopped at a limit would most likely run into it again on
    // every frame: the frames after the first are not played then.
    bool scriptStopped = false;
    swf::Player player([&](const std::string& line) { scriptStopped |= line.find("stopped") != std::string::npos; });
    player.SetCollectAfterEveryRun(mode.collectAfterEveryRun);
    if (!player.Load(data, size))
        return;
    std::vector<std::uint32_t> pixels(64 * 48);
    player.SetQuality(mode.lowQuality ? swf::Quality::Low : swf::Quality::High);
    player.Render(pixels.data(), 64, 48, 64 * 4);
    player.MouseMove(20, 20, false);
    player.MouseDown(20, 20);
    player.MouseMove(40, 30, true);
    player.MouseUp(40, 30);
    player.Advance(1.0 / player.FrameRate());
    player.Render(pixels.data(), 64, 48, 64 * 4);
    PlayMouseRounds(player, mode.moreFrames, 1.0 / player.FrameRate(), 20, 20, 63, 47, pixels, 64, 48, scriptStopped);
}

// A button "btn" over the stage's top left whose up, over and down states
// each show an instance of a sprite with the input as its tags (two frames).
swftest::Bytes WithButtonClips(const std::uint8_t* data, std::size_t size)
{
    swftest::MovieWriter w(64, 48, 12, 8);
    swftest::ShapeBuilder s;
    s.Box(0, 0, 800, 800, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    swftest::Bits sprite;
    sprite.U16(2);
    sprite.U16(2);
    sprite.Raw(swftest::Bytes(data, data + size));
    w.Add(39, sprite.bytes);
    swftest::DefineButton2(w, 3,
                           {{0x01 | 0x08, 1, 1, swftest::Mat()}, {0x01, 2, 2, swftest::Mat()},
                            {0x02, 2, 3, swftest::Mat()}, {0x04, 2, 4, swftest::Mat()}},
                           {});
    swftest::Place p;
    p.character = 3;
    p.name = "btn";
    w.PlaceObject2(p);
    w.ShowFrame();
    w.ShowFrame();
    return w.File();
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
    const Mode mode = ModeOf(size);
    Play(data, size, mode);
    const swftest::Bytes movie = WithEffects(data, size);
    Play(movie.data(), movie.size(), mode);
    const swftest::Bytes field = WithHtmlField(data, size);
    Play(field.data(), field.size(), mode);
    const swftest::Bytes buttons = WithButtonClips(data, size);
    Play(buttons.data(), buttons.size(), mode);
    PlayVideo(VideoMovie(data, size));
    return 0;
}
