#pragma once
// Loading fixture files into a player and reading back rendered pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "tools/swfwriter/SwfWriter.h"

namespace swftest {

// A player whose scripts no clock stops, so that a busy or stalled machine
// never cuts a test's scripts short. Tests of the time limit set one.
class TestPlayer : public swf::Player {
public:
    explicit TestPlayer(swf::LogFunction log = swf::LogFunction()) : swf::Player(std::move(log))
    {
        SetScriptTimeLimit(std::numeric_limits<double>::infinity());
    }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Frame& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

inline Frame Draw(swf::Player& player, int width = 100, int height = 100)
{
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(width) * height, 0xDEADBEEF);
    EXPECT_TRUE(player.Render(f.pixels.data(), width, height, width * 4));
    return f;
}

inline bool Load(swf::Player& player, const Bytes& file) { return player.Load(file.data(), file.size()); }

// Rows of a log that hold `part`.
inline size_t CountLines(const std::vector<std::string>& log, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : log)
        n += line.find(part) != std::string::npos;
    return n;
}

inline uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    for (int shift : {24, 16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr uint32_t kClear = 0;
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

} // namespace swftest
