// Tags read once for the whole movie: the background colour, a button's
// colour transform, and the log naming every tag that is stepped over.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/swf/SwfTestSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace {

TEST(SwfTags, TheFirstBackgroundColourWins)
{
    MovieWriter w(100, 100);
    w.Background({10, 20, 30});
    w.ShowFrame();
    w.Background({200, 100, 0});
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    player.GotoFrame(1);
    const swf::Rgba c = player.BackgroundColor();
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{10, 20, 30}));
}

TEST(SwfTags, ButtonCxformColoursAFirstFormButton)
{
    MovieWriter w(100, 100);
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    DefineButton1(w, 2, {{1 | 8, 1, 1, Mat()}}, Asm());
    Bits cx;
    cx.U16(2);
    CxForm toGreen;
    toGreen.mr = 0;
    toGreen.ag = 255;
    cx.Cx(toGreen, false);
    w.Add(23, cx.bytes);
    w.PlaceNew(2);
    w.ShowFrame();
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_TRUE(Near(Draw(player).At(50, 50), kGreen));
}

TEST(SwfTags, SkippedTagsAreNamedInTheLog)
{
    MovieWriter w(100, 100);
    MovieWriter inner(100, 100);
    inner.Background({1, 2, 3}); // a definition tag inside a sprite
    inner.ShowFrame();
    w.Sprite(1, inner);
    w.Add(16, {1, 0});  // StopSound
    w.Add(38, {});      // DefineVideo
    w.Add(120, {});     // no such tag
    w.ShowFrame();
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(Load(player, w.File()));
    for (const char* line : {"SWF: skipped tag 9 (SetBackgroundColor)", "SWF: skipped tag 16 (StopSound)",
                             "SWF: skipped tag 38 (DefineVideo)", "SWF: skipped tag 120 (unknown)"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

} // namespace
