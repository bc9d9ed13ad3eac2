// Load progress as scripts read it: a movie read from a file is loaded
// whole, so its bytes loaded and total are its length and every frame it
// holds is loaded, for the movie and for the clips of its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace load_progress_test {

// Three frames and a two-frame clip "clip"; the first frame makes an empty
// clip "empty" and traces the movie's, the clip's and the empty clip's progress.
Bytes ProgressMovie(Container container = Container::Plain)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter inner(100, 100, 10, 8);
    inner.ShowFrame();
    inner.ShowFrame();
    w.Sprite(2, inner);
    Place p;
    p.character = 2;
    p.name = "clip";
    w.PlaceObject2(p);
    const std::string root = "push \"_root\"; getVariable\n", clip = Var("clip");
    DoAction(w, Assembler::Build(CallOn(root, "createEmptyMovieClip", {S("empty"), N("1")}) + "pop\n" +
                                 CallOn(root, "getBytesLoaded") + "trace\n" + CallOn(root, "getBytesTotal") + "trace\n" +
                                 Get(root, "_framesloaded") + "trace\n" + Get(root, "_totalframes") + "trace\n" +
                                 CallOn(clip, "getBytesLoaded") + "trace\n" + CallOn(clip, "getBytesTotal") + "trace\n" +
                                 Get(clip, "_framesloaded") + "trace\n" + CallOn(Var("empty"), "getBytesLoaded") +
                                 "trace\n" + CallOn(Var("empty"), "getBytesTotal") + "trace\nstop\n"));
    w.ShowFrame();
    w.ShowFrame();
    w.ShowFrame();
    return w.File(container);
}

void SetDeclaredLength(Bytes& file, size_t length)
{
    for (int i = 0; i < 4; ++i)
        file[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
}

TEST(SwfLoadProgress, BytesAndFramesLoadedAreTheLengthTheMovieHas)
{
    const Bytes plain = ProgressMovie();
    const size_t length = plain.size();
    Bytes overclaimed = plain;
    SetDeclaredLength(overclaimed, length + 1000);
    // Without its last ShowFrame and End tag: the third frame is not there.
    const Bytes cut(plain.begin(), plain.end() - 4);
    const auto lines = [](size_t bytes, int frames) {
        const std::string b = std::to_string(bytes), f = std::to_string(frames);
        return std::vector<std::string>{b, b, f, f, b, b, "2", "0", "0"};
    };
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"as written", plain, lines(length, 3)},
        {"compressed: the length inflated", ProgressMovie(Container::Zlib), lines(length, 3)},
        {"a header claiming more than the file holds", overclaimed, lines(length, 3)},
        {"cut short", cut, lines(length - 4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, c.file));
        EXPECT_EQ(r.traces, c.expected);
    }
}

} // namespace load_progress_test
