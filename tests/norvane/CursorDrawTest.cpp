// The application cursor drawn on the real renderer in each display mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Norvane/AppKit/Cursor.h"
#include "platform/Animation.h"
#include "platform/PalFixture.h"

namespace {

const uint32_t kBlack = 0xFF000000;
const uint32_t kRed = 0xFFFF0000;

class CursorDraw : public PalFixture
{
protected:
    // Draws the cursor (an 8 x 8 red square) for the mouse at (10, 10) and
    // tells where red came out: at the mouse, beside it (small), nowhere.
    const char* WhereDrawn(Norvane::ECursorDisplayMode mode, bool besideArrow)
    {
        Norvane::CCursor cursor;
        cursor.animation = std::make_shared<palAnimation>(SolidTexture(8, 8, kRed), 1, 1, 0, 0, 8, 8);
        cursor.drawBesideArrow = besideArrow;
        const std::vector<uint32_t> frame = DrawFrame(kBlack, [&] { cursor.Draw(mode, 10, 10); });

        const bool atMouse = Pixel(frame, 13, 13) == kRed && Pixel(frame, 17, 17) == kRed;
        // 0.7 of 8 pixels, 20 right of and 15 below the mouse.
        const bool beside = Pixel(frame, 32, 27) == kRed && Pixel(frame, 37, 32) == kBlack;
        const int red = static_cast<int>(std::count(frame.begin(), frame.end(), kRed));
        if (atMouse && red == 64)
            return "at the mouse";
        if (beside && Pixel(frame, 13, 13) == kBlack)
            return "small beside the arrow";
        return red == 0 ? "nowhere" : "elsewhere";
    }
};

TEST_F(CursorDraw, EachModeDrawsTheAnimationWhereItBelongs)
{
    const struct {
        Norvane::ECursorDisplayMode mode;
        bool besideArrow;
        const char* where;
    } cases[] = {
        {Norvane::CURSOR_MODE_NONE, true, "nowhere"},
        {Norvane::CURSOR_MODE_DRAWN, false, "at the mouse"},
        {Norvane::CURSOR_MODE_ARROW, true, "nowhere"},
        {Norvane::CURSOR_MODE_SYSTEM_CUSTOM, true, "nowhere"},
        {Norvane::CURSOR_MODE_ARROW_AND_SMALL, true, "small beside the arrow"},
        {Norvane::CURSOR_MODE_ARROW_AND_SMALL, false, "nowhere"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.where, WhereDrawn(c.mode, c.besideArrow)) << "mode " << c.mode << " beside " << c.besideArrow;
}

TEST_F(CursorDraw, WithoutAnAnimationNothingIsDrawn)
{
    Norvane::CCursor cursor;
    const std::vector<uint32_t> frame = DrawFrame(kBlack, [&] { cursor.Draw(Norvane::CURSOR_MODE_DRAWN, 10, 10); });
    EXPECT_EQ(std::vector<uint32_t>(frame.size(), kBlack), frame);
}

}  // namespace
