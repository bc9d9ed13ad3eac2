// A file cut short (its header claims more frames than it holds and no End
// tag closes it) plays as a movie still loading: it waits on the last frame
// it holds. A file that ends properly loops, whatever its header claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace cut_short_test {

TEST(SwfCutShort, AMovieCutShortWaitsOnItsLastFrameInsteadOfLooping)
{
    struct Case {
        const char* name;
        int declared; // frames the header claims; -1: those written
        bool endTag;
        Container container;
        bool loops;
    };
    const Case cases[] = {
        {"cut short", 5, false, Container::Plain, false},
        {"cut short, compressed", 5, false, Container::Zlib, false},
        {"ends with its End tag, the header claiming more", 5, true, Container::Plain, true},
        {"no End tag but every frame there", -1, false, Container::Plain, true},
        {"whole", -1, true, Container::Plain, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each of three frames traces its number.
        MovieWriter w(100, 100, 10, 8);
        for (int frame = 0; frame < 3; ++frame) {
            DoAction(w, Assembler::Build("push \"" + std::to_string(frame) + "\"; trace"));
            w.ShowFrame();
        }
        w.DeclareFrames(c.declared);
        w.EndTag(c.endTag);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, w.File(c.container)));
        for (int i = 0; i < 10; ++i)
            r.player.Advance(0.1);
        if (c.loops) {
            ASSERT_EQ(r.traces.size(), 11u);
            EXPECT_EQ(r.traces[3], "0");
            EXPECT_EQ(r.player.CurrentFrame(), 10 % 3);
        } else {
            EXPECT_EQ(r.traces, (std::vector<std::string>{"0", "1", "2"}));
            EXPECT_EQ(r.player.CurrentFrame(), 2);
            EXPECT_TRUE(r.player.IsPlaying()) << "still loading, as far as it can tell";
        }
    }
}

} // namespace cut_short_test
