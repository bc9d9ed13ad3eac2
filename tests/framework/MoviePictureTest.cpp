// The movie picture's conversion, row by row on worker threads, against the
// pixel arithmetic applied one pixel at a time: every texel must be equal,
// keyed and softened or not, whatever the picture's place and size.

#include "framework/MoviePicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/RowBands.h"

using TIRQFramework::ConvertMoviePicture;
using TIRQFramework::MoviePictureRect;
using TIRQFramework::MoviePictureStyle;
namespace MovieColor = TIRQFramework::MovieColor;

namespace {

// Three 4:2:0 planes of a coded frame, filled with noise around a few
// colours, so that keyed and unkeyed pixels, and runs of equal ones, occur.
struct Frame {
    // Builds three planes from a seeded generator, so the same seed always gives the same bytes,
    // and the expected picture and the converted one read identical input.
    Frame(int width, int height, bool bottomUp, unsigned seed) : width(width), height(height)
    {
        std::mt19937 random(seed);
        // The two chroma planes are half the luma size in each direction, with integer division,
        // so an 80 by 64 frame gets 40 by 32 chroma planes.
        const int sizes[3][2] = {{width, height}, {width / 2, height / 2}, {width / 2, height / 2}};
        const uint8_t colours[4][3] = {{145, 54, 34}, {81, 90, 240}, {41, 240, 110}, {128, 128, 128}};
        for (int p = 0; p < 3; ++p) {
            bytes[p].resize(static_cast<size_t>(sizes[p][0]) * sizes[p][1]);
            for (size_t i = 0; i < bytes[p].size(); ++i) {
                // Each run of 37 bytes takes one row of the table, cycling through the four rows,
                // and p picks that row's entry for this plane, so long runs of equal values occur.
                const uint8_t base = colours[(i / 37) % 4][p];
                // About one byte in five is replaced by random noise, so that both keyed and
                // unkeyed pixels appear.
                bytes[p][i] = random() % 5 == 0 ? static_cast<uint8_t>(random()) : base;
            }
            // libtheora hands out bottom-up planes: the first row last in
            // memory, with a negative stride.
            const int stride = sizes[p][0];
            planes[p].width = sizes[p][0];
            planes[p].height = sizes[p][1];
            planes[p].stride = bottomUp ? -stride : stride;
            // For a bottom-up plane, data starts at the last row in memory, so with height 48 and
            // stride 64 it points at offset 47 * 64 = 3008.
            planes[p].data = bottomUp ? bytes[p].data() + static_cast<size_t>(sizes[p][1] - 1) * stride : bytes[p].data();
        }
    }
    // Row y lies y strides from data, so with a negative stride of -64, row 1 of that plane sits
    // at offset 3008 - 64 = 2944.
    uint8_t At(int p, int x, int y) const { return planes[p].data[static_cast<ptrdiff_t>(y) * planes[p].stride + x]; }

    int width, height;
    std::vector<uint8_t> bytes[3];
    // planes points into the bytes vectors that this same Frame owns.
    th_ycbcr_buffer planes;
};

// The picture as the pixel functions make it, one pixel after another.
std::vector<uint32_t> Reference(const Frame& frame, const MoviePictureRect& pic, const MoviePictureStyle& style)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            // Frame coordinates are the picture's offset plus x and y, and chroma is read at half
            // of them. For pic {3, 5, ...} at x = 0, y = 0, luma is read at (3, 5) and chroma at
            // (1, 2).
            const int fx = pic.x + x, fy = pic.y + y;
            uint32_t argb = MovieColor::ToArgb(
                MovieColor::PackYCbCr(frame.At(0, fx, fy), frame.At(1, fx / 2, fy / 2), frame.At(2, fx / 2, fy / 2)));
            if (style.keyOn)
                argb = MovieColor::ApplyKey(argb, style.key);
            if (style.softEdges)
                argb = MovieColor::ApplySoftEdge(argb, x, y, pic.width, pic.height, style.softWidthX,
                                                 style.softWidthY);
            out.push_back(argb);
        }
    }
    return out;
}

}  // namespace

TEST(MoviePictureTest, GivesThePixelArithmeticsResultForEveryTexel)
{
    MoviePictureStyle plain;
    MoviePictureStyle keyed;
    keyed.keyOn = true;
    MoviePictureStyle keyedBlue = keyed;
    keyedBlue.key.channel = 2;
    keyedBlue.key.threshold = 10;
    keyedBlue.key.add = 100;
    keyedBlue.key.full = 250;
    MoviePictureStyle soft;
    soft.softEdges = true;
    MoviePictureStyle keyedSoft = keyed;
    keyedSoft.softEdges = true;
    MoviePictureStyle wideSoft = keyedSoft;  // bands wider than the picture
    wideSoft.softWidthX = 90;
    wideSoft.softWidthY = 3;
    MoviePictureStyle oddSoft = keyedSoft;
    oddSoft.softWidthX = 0;
    oddSoft.softWidthY = -4;

    // Each case pairs a frame size with a picture rectangle given as x, y, width, height, so {3,
    // 5, 71, 53} in an 80 by 64 frame starts at an odd luma column and row and ends short of both
    // frame edges.
    struct Case {
        const char* what;
        int frameWidth, frameHeight;
        MoviePictureRect pic;
        bool bottomUp;
        // A reference binds to one of the styles above, which are declared earlier in the test and
        // so outlive the case array.
        const MoviePictureStyle& style;
    } cases[] = {
        {"whole frame", 64, 48, {0, 0, 64, 48}, true, plain},
        {"odd place and size", 80, 64, {3, 5, 71, 53}, true, plain},
        {"top-down planes", 80, 64, {3, 5, 71, 53}, false, plain},
        {"keyed", 80, 64, {3, 5, 71, 53}, true, keyed},
        {"keyed blue, saturating", 80, 64, {2, 1, 76, 60}, true, keyedBlue},
        {"soft", 80, 64, {3, 5, 71, 53}, true, soft},
        {"keyed and soft", 160, 96, {1, 3, 157, 91}, true, keyedSoft},
        {"bands wider than the picture", 80, 64, {3, 5, 71, 53}, true, wideSoft},
        {"bands of zero and below", 80, 64, {3, 5, 71, 53}, true, oddSoft},
        {"one row", 32, 16, {1, 7, 29, 1}, true, keyedSoft},
        {"one column", 32, 16, {5, 0, 1, 16}, true, keyedSoft},
    };
    // Each case gets its own seed, so the frames differ between cases but stay the same from run
    // to run.
    unsigned seed = 1;
    for (const Case& c : cases) {
        const Frame frame(c.frameWidth, c.frameHeight, c.bottomUp, seed++);
        const std::vector<uint32_t> expected = Reference(frame, c.pic, c.style);
        // Both the single-thread conversion and the four-thread one must match the same reference,
        // so splitting rows among threads cannot change a texel.
        for (int threads : {1, 4}) {
            // Rows written at a pitch wider than the picture; the texels
            // beyond each row stay as they were.
            const int pitch = c.pic.width + 5;
            // Five spare texels end each row, and all of them start at the fill value; after the
            // conversion they must still hold it, which shows no row is written past the picture's
            // width.
            std::vector<uint32_t> texels(static_cast<size_t>(pitch) * c.pic.height, 0xDEADBEEF);
            ConvertMoviePicture(frame.planes, c.pic, c.style, texels.data(), pitch, threads);
            int wrong = 0;
            for (int y = 0; y < c.pic.height; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    // Inside the picture the expected texel comes from the reference, laid out at
                    // the picture's width; beyond it, the fill value is expected.
                    const uint32_t want = x < c.pic.width ? expected[static_cast<size_t>(y) * c.pic.width + x]
                                                          : 0xDEADBEEF;
                    const uint32_t got = texels[static_cast<size_t>(y) * pitch + x];
                    // Only the first three mismatches are reported in detail, but every mismatch
                    // is counted.
                    if (want != got && wrong++ < 3)
                        ADD_FAILURE() << c.what << ", " << threads << " threads, at " << x << "," << y << std::hex
                                      << ": expected 0x" << want << ", got 0x" << got;
                }
            }
            EXPECT_EQ(0, wrong) << c.what << ", " << threads << " threads";
        }
    }
}

TEST(RowBandsTest, EveryRowIsDoneOnceWhateverTheThreadCount)
{
    struct Case {
        int rows, threads;
    } cases[] = {{0, 4}, {1, 4}, {15, 4}, {16, 4}, {17, 3}, {768, 4}, {768, 1}, {1001, 8}, {100, 64}};
    for (const Case& c : cases) {
        // Each case runs three times, so that a split depending on leftover state or timing would
        // show.
        for (int round = 0; round < 3; ++round) {
            std::vector<int> done(static_cast<size_t>(c.rows), 0);
            TIRQFramework::ForEachRowBand(c.rows, c.threads, [&](int first, int end) {
                // Each band must be a non-empty, half-open range inside [0, rows).
                ASSERT_LE(0, first);
                ASSERT_LT(first, end);
                ASSERT_LE(end, c.rows);
                for (int row = first; row < end; ++row)
                    ++done[static_cast<size_t>(row)];
            });
            // Every row must have been visited exactly once, so no two bands may overlap and no
            // row may be skipped.
            for (int row = 0; row < c.rows; ++row)
                ASSERT_EQ(1, done[static_cast<size_t>(row)]) << c.rows << " rows, " << c.threads << " threads, row " << row;
        }
    }
    // RowBandThreads must give at least one thread.
    EXPECT_GE(TIRQFramework::RowBandThreads(), 1);
}
