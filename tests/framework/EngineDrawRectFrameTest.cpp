// The engine's rectangle outline on the real renderer: one ring per pixel of
// thickness, each one pixel further out, with closed corners. Positions are
// compared with each other, so that the renderer's own placement of lines
// on pixel edges does not matter here.

#include <gtest/gtest.h>

#include <vector>

#include "framework/Engine.h"
#include "platform/PalFixture.h"

namespace engine_draw_rect_frame_test {

const uint32_t kBlack = 0xFF000000;
const uint32_t kRed = 0xFFFF0000;

class DrawRectFrame : public PalFixture
{
protected:
    std::vector<int> RedRowsInColumn(const std::vector<uint32_t>& frame, int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < Height; ++y)
            if (Pixel(frame, x, y) == kRed)
                rows.push_back(y);
        return rows;
    }
    std::vector<int> RedColumnsInRow(const std::vector<uint32_t>& frame, int y)
    {
        std::vector<int> columns;
        for (int x = 0; x < Width; ++x)
            if (Pixel(frame, x, y) == kRed)
                columns.push_back(x);
        return columns;
    }
};

TEST_F(DrawRectFrame, DrawsOneRingPerPixelOfThicknessWithClosedCorners)
{
    TIRQFramework::CEngine engine;
    const std::vector<uint32_t> frame = DrawFrame(kBlack, [&] { engine.DrawRectFrame(32, 24, 10, 6, 2, kRed); });

    const std::vector<int> rows = RedRowsInColumn(frame, 32);
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(rows[0] + 1, rows[1]);
    EXPECT_EQ(rows[1] + 6, rows[2]) << "the inner ring is the height apart";
    EXPECT_EQ(rows[2] + 1, rows[3]);

    const std::vector<int> columns = RedColumnsInRow(frame, 24);
    ASSERT_EQ(4u, columns.size());
    EXPECT_EQ(columns[0] + 1, columns[1]);
    EXPECT_EQ(columns[1] + 10, columns[2]) << "the inner ring is the width apart";
    EXPECT_EQ(columns[2] + 1, columns[3]);

    for (int ring = 0; ring < 2; ++ring) {
        const int left = columns[1 - ring], right = columns[2 + ring];
        const int top = rows[1 - ring], bottom = rows[2 + ring];
        for (const auto& corner : {std::make_pair(left, top), std::make_pair(right, top),
                                   std::make_pair(right, bottom), std::make_pair(left, bottom)})
            EXPECT_EQ(kRed, Pixel(frame, corner.first, corner.second))
                << "ring " << ring << " corner " << corner.first << ", " << corner.second;
    }
}

TEST_F(DrawRectFrame, DrawsNothingWithoutThickness)
{
    TIRQFramework::CEngine engine;
    for (int thickness : {0, -3}) {
        const std::vector<uint32_t> frame =
            DrawFrame(kBlack, [&] { engine.DrawRectFrame(32, 24, 10, 6, thickness, kRed); });
        EXPECT_EQ(std::vector<uint32_t>(frame.size(), kBlack), frame) << "thickness " << thickness;
    }
}

}  // namespace engine_draw_rect_frame_test
