// Writes the sample game's generated assets below a data folder:
//   Resource/cursor.png           the four frames of the cursor animation
//   Resource/scene.png            the demo scene's background (drawn 4x)
//   Resource/gem.png              the four frames of the spinning gem
//   Resource/button.png           the button's up, over and down pictures
//   Resource/spark.png            the particles' soft dot
//   Resource/slider_*.png         the slider's track, fill and knob
//   Resource/check_on/off.png     the check box's two states
//   Particles/sparks.psi          the fountain of sparks
//   Movies/clip.ogv               a short Theora movie of moving colour bars
//   Sounds/click.wav              the button's click
//   Music/theme.ogg               a looping tune
//   FontUnicode/sample.png        the glyph image of the built-in font
//   FontUnicode/<name>.fnt        the game's fonts, all on that image
//   and the hidden-object game's pictures, presets, sounds and Flash emblem
//   (GameData.cpp)
//
// Usage: sample_data <data folder>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/SystemFontImage.h"
#include "platform/ParticlePreset.h"
#include "platform/SystemFontDescription.h"
#include "tools/sampledata/DataFiles.h"
#include "tools/sampledata/GameData.h"
#include "tools/moviefile/MovieEncoder.h"
#include "tools/pngfile/PngFile.h"

namespace {

using sampledata::WriteSound;
using sampledata::WriteText;
using pngfile::WriteArgb;

const int kCursorSize = 32;
const int kCursorFrames = 4;

// An arrow pointing up-left: inside the head's triangle or its stem.
bool InArrow(int x, int y)
{
    const bool head = y < 20 && x <= y * 0.7;
    const bool stem = y >= 10 && y < 28 && std::abs(x - (y - 4) * 0.5) < 2.5 && x < 16;
    return head || stem;
}

// The arrow with a dark outline; its fill pulses between white and gold.
std::vector<uint32_t> CursorStrip()
{
    const int width = kCursorSize * kCursorFrames;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kCursorSize, 0);
    for (int frame = 0; frame < kCursorFrames; ++frame) {
        const uint32_t blue = 255 - frame * 50;
        const uint32_t fill = 0xFFFFFF00 | blue;
        for (int y = 0; y < kCursorSize; ++y)
            for (int x = 0; x < kCursorSize; ++x) {
                uint32_t colour = 0;
                if (InArrow(x, y))
                    colour = fill;
                else if (InArrow(x - 1, y) || InArrow(x + 1, y) || InArrow(x, y - 1) || InArrow(x, y + 1))
                    colour = 0xFF202020;
                pixels[static_cast<size_t>(y) * width + frame * kCursorSize + x] = colour;
            }
    }
    return pixels;
}

// The built-in font's description with its glyph image named as the bitmap.
std::string FontDescription()
{
    std::string description = SystemFontDescription();
    const std::string header = "[PALFONT]";
    const std::string::size_type end = description.find('\n');
    return header + "\nBitmap = sample.png\n" + description.substr(end + 1);
}


// ---- Pictures of the demo scene ----

struct Rgba {
    double r, g, b, a;
};

uint32_t Pack(Rgba c)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Rgba Mix(Rgba a, Rgba b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// 0 outside, 1 inside, a one-pixel soft edge between.
double Coverage(double distanceInside)
{
    return std::fmin(1.0, std::fmax(0.0, distanceInside + 0.5));
}

class Picture
{
public:
    Picture(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * height, 0) {}

    template <class Shade>
    void Paint(int x0, int y0, int w, int h, Shade shade)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m_pixels[size_t(y0 + y) * m_width + x0 + x] = Pack(shade(x + 0.5, y + 0.5));
    }

    bool Write(const std::filesystem::path& path) const { return WriteArgb(path.string(), m_pixels, m_width, m_height); }

private:
    int m_width, m_height;
    std::vector<uint32_t> m_pixels;
};

const Rgba kClear{0, 0, 0, 0};

// A night sky over a hill with a moon; small, drawn four times larger.
Picture Scene()
{
    Picture picture(256, 192);
    picture.Paint(0, 0, 256, 192, [](double x, double y) {
        Rgba c = Mix({0.05, 0.07, 0.22, 1}, {0.18, 0.36, 0.52, 1}, y / 192.0);
        const double moon = 14.0 - std::hypot(x - 206, y - 40);
        c = Mix(c, {0.96, 0.93, 0.78, 1}, Coverage(moon));
        const double hill = 150 + 14 * std::sin(x / 40.0) - y;
        return Mix(c, Mix({0.10, 0.30, 0.16, 1}, {0.04, 0.14, 0.08, 1}, (y - 130) / 62.0), Coverage(-hill));
    });
    return picture;
}

// A diamond whose light band sweeps across it, frame by frame.
Picture GemStrip()
{
    const int size = 48, frames = 4;
    Picture picture(size * frames, size);
    for (int f = 0; f < frames; ++f)
        picture.Paint(f * size, 0, size, size, [f](double x, double y) {
            const double inside = 20.0 - (std::fabs(x - 24) + std::fabs(y - 24));
            if (inside <= -1)
                return kClear;
            const double band = std::fabs(x - 8 - f * 10.0) < 5 ? 1.0 : 0.0;
            Rgba c = Mix({0.75, 0.10, 0.55, 1}, {1.0, 0.80, 0.95, 1}, band * 0.8);
            c.a = Coverage(inside);
            return c;
        });
    return picture;
}

// Rounded plates: the button's up, over and down pictures side by side.
Picture ButtonStrip()
{
    const int w = 160, h = 48;
    const Rgba faces[] = {{0.20, 0.45, 0.80, 1}, {0.30, 0.60, 0.95, 1}, {0.12, 0.30, 0.60, 1}};
    Picture picture(w * 3, h);
    for (int i = 0; i < 3; ++i)
        picture.Paint(i * w, 0, w, h, [&](double x, double y) {
            const double dx = std::fmax(0.0, std::fabs(x - w / 2.0) - (w / 2.0 - 14));
            const double dy = std::fmax(0.0, std::fabs(y - h / 2.0) - (h / 2.0 - 14));
            const double inside = 12.0 - std::hypot(dx, dy);
            Rgba c = Mix(faces[i], {0.95, 0.95, 1.0, 1}, inside < 2.5 ? 0.7 : 0.0);
            c.a = Coverage(inside);
            return c;
        });
    return picture;
}

// A round dot fading out from its centre.
Picture Dot(int size, Rgba colour, double hardness)
{
    Picture picture(size, size);
    picture.Paint(0, 0, size, size, [=](double x, double y) {
        const double r = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
        Rgba c = colour;
        c.a *= std::fmax(0.0, std::fmin(1.0, (1.0 - r) * hardness));
        return c;
    });
    return picture;
}

Picture Bar(int w, int h, Rgba from, Rgba to)
{
    Picture picture(w, h);
    picture.Paint(0, 0, w, h, [=](double x, double y) {
        const double inside = std::fmin(std::fmin(x, w - x), std::fmin(y, h - y));
        Rgba c = Mix(from, to, x / w);
        c.a = Coverage(inside - 0.5);
        return c;
    });
    return picture;
}

Picture CheckBox(bool on)
{
    const int size = 32;
    Picture picture(size, size);
    picture.Paint(0, 0, size, size, [on](double x, double y) {
        const double frame = std::fmin(std::fmin(x, size - x), std::fmin(y, size - y));
        Rgba c = frame < 3 ? Rgba{0.85, 0.85, 0.9, 1} : Rgba{0.10, 0.12, 0.20, 0.9};
        // A tick: two strokes from (8,16) to (14,23) to (25,9).
        const double d1 = std::fabs((y - 16) - (x - 8) * 7.0 / 6.0) / 1.5;
        const double d2 = std::fabs((y - 23) + (x - 14) * 14.0 / 11.0) / 1.6;
        const bool stroke = (x >= 7 && x <= 15 && d1 < 2.2) || (x >= 13 && x <= 26 && d2 < 2.2);
        if (on && stroke)
            c = {0.40, 0.95, 0.45, 1};
        return c;
    });
    return picture;
}

// ---- Particles ----

bool WriteSparks(const std::filesystem::path& path)
{
    palParticleSystemInfo info{};
    info.nEmission = 60;
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 1.0f;
    info.fParticleLifeMax = 1.8f;
    info.fDirection = 0.0f;
    info.fSpread = 0.9f;
    info.fSpeedMin = 120.0f;
    info.fSpeedMax = 190.0f;
    info.fGravityMin = 150.0f;
    info.fGravityMax = 200.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 0.3f;
    info.fSpinStart = 1.0f;
    info.fSpinEnd = 3.0f;
    info.colColorStart = palColorRGB(1.0f, 0.85f, 0.3f, 1.0f);
    info.colColorEnd = palColorRGB(1.0f, 0.3f, 0.1f, 0.0f);
    info.fColorVar = 0.1f;
    return sampledata::WritePreset(path, info);
}

// ---- Movie ----

// Colour bars sliding to the left over a dark ground, three seconds long.
bool WriteMovie(const std::filesystem::path& path)
{
    moviefile::MovieSpec spec;
    spec.frameWidth = 128;
    spec.frameHeight = 96;
    spec.picWidth = 128;
    spec.picHeight = 96;
    spec.picX = 0;
    spec.picY = 0;
    spec.fpsNumerator = 10;
    spec.quality = 20;
    spec.frames.resize(30);
    spec.draw = [](moviefile::MoviePlanes& target) {
        // Y'CbCr of the bars: white, yellow, cyan, green, magenta, red, blue.
        const uint8_t bars[][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                   {106, 202, 222}, {81, 90, 240},  {41, 240, 110}};
        for (int plane = 0; plane < 3; ++plane) {
            th_img_plane& p = target.planes[plane];
            const int scale = 128 / p.width;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const int px = x * scale + target.frameIndex * 4;
                    const int py = y * (96 / p.height);
                    const uint8_t ground[3] = {30, 128, 128};
                    const bool inBand = py >= 16 && py < 80;
                    p.data[y * p.stride + x] = inBand ? bars[(px / 18) % 7][plane] : ground[plane];
                }
        }
    };
    const std::string bytes = moviefile::EncodeMovie(spec);
    return !bytes.empty() && WriteText(path, bytes);
}

// ---- Sounds ----

const double kPi = 3.14159265358979323846;

// A short falling blip.
std::vector<float> Click(int rate)
{
    std::vector<float> samples(static_cast<size_t>(rate * 0.12));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        phase += 2 * kPi * (1200.0 - 5000.0 * t) / rate;
        samples[i] = static_cast<float>(0.6 * std::sin(phase) * std::exp(-t * 30.0));
    }
    return samples;
}

// Eight bars of a soft arpeggio that loops without a seam.
std::vector<float> Theme(int rate)
{
    const int notes[] = {57, 60, 64, 69, 55, 59, 62, 67, 53, 57, 60, 65, 52, 56, 59, 64};
    const double noteLength = 0.375;
    std::vector<float> samples(static_cast<size_t>(rate * noteLength * 16), 0.0f);
    for (int n = 0; n < 16; ++n) {
        const double frequency = 440.0 * std::pow(2.0, (notes[n] - 69) / 12.0);
        const size_t start = static_cast<size_t>(n * noteLength * rate);
        for (size_t i = 0; start + i < samples.size() && i < static_cast<size_t>(noteLength * rate); ++i) {
            const double t = double(i) / rate;
            const double envelope = std::fmin(1.0, t * 200.0) * std::exp(-t * 5.0);
            samples[start + i] += static_cast<float>(
                0.3 * envelope * (std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t)));
        }
    }
    return samples;
}

bool WriteDemoScene(const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
    for (const char* folder : {"Resource", "Particles", "Movies", "Sounds", "Music"})
        fs::create_directories(data / folder);
    const fs::path res = data / "Resource";
    bool written = Scene().Write(res / "scene.png");
    written = GemStrip().Write(res / "gem.png") && written;
    written = ButtonStrip().Write(res / "button.png") && written;
    written = Dot(16, {1, 1, 1, 1}, 1.5).Write(res / "spark.png") && written;
    written = Bar(240, 16, {0.15, 0.18, 0.30, 1}, {0.25, 0.28, 0.40, 1}).Write(res / "slider_track.png") && written;
    written = Bar(240, 16, {0.20, 0.70, 0.40, 1}, {0.60, 0.95, 0.30, 1}).Write(res / "slider_fill.png") && written;
    written = Dot(28, {0.95, 0.95, 1.0, 1}, 6.0).Write(res / "slider_knob.png") && written;
    written = CheckBox(true).Write(res / "check_on.png") && written;
    written = CheckBox(false).Write(res / "check_off.png") && written;
    written = WriteSparks(data / "Particles" / "sparks.psi") && written;
    written = WriteMovie(data / "Movies" / "clip.ogv") && written;
    const int rate = 22050;
    written = WriteSound(data / "Sounds" / "click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Click(rate), rate) && written;
    written = WriteSound(data / "Music" / "theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Theme(rate), rate) && written;
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_data <data folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path data = argv[1];
    fs::create_directories(data / "Resource");
    fs::create_directories(data / "FontUnicode");

    bool written = WriteArgb((data / "Resource" / "cursor.png").string(), CursorStrip(),
                            kCursorSize * kCursorFrames, kCursorSize);
    written = WriteText(data / "FontUnicode" / "sample.png",
                        std::string(reinterpret_cast<const char*>(Norvane::SYSTEM_FONT_IMAGE_PNG),
                                    Norvane::SYSTEM_FONT_IMAGE_PNG_SIZE)) &&
              written;
    for (const char* name : {"default", "options", "items", "comics", "player_name", "main", "ingame_menu"})
        written = WriteText(data / "FontUnicode" / (std::string(name) + ".fnt"), FontDescription()) && written;
    written = WriteDemoScene(data) && written;
    written = sampledata::WriteGameData(data) && written;
    if (!written) {
        std::fprintf(stderr, "sample_data: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
