// `_url`: the address the movie was read from, the same for every clip of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

// Each case maps an absolute path to the expected file URL: spaces, '#', '%', '+' and each of the
// two UTF-8 bytes are escaped one byte at a time, while '_', '~' and '-' stay as they are.
TEST(SwfUrl, AFilesAddressIsItsPathPercentEncoded)
{
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/home/anna/game/intro.swf", "file:///home/anna/game/intro.swf"},
        {"/tmp/my movie #1.swf", "file:///tmp/my%20movie%20%231.swf"},
        {"/tmp/\xC3\xA4-100%.swf", "file:///tmp/%C3%A4-100%25.swf"},
        {"/tmp/a_b~c+d.swf", "file:///tmp/a_b~c%2Bd.swf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swf::FileUrl(c.path), c.url) << c.path;
}

// The script creates clip c under _root, then reads the address four ways: as a variable, as a
// member of _root, as a member of c, and as a numbered property of /c.
TEST(SwfUrl, EveryClipOfTheMovieReadsItsAddress)
{
    TraceRecorder r;
    // The address set on the player is the one all four reads must return.
    r.player.SetUrl("file:///tmp/intro.swf");
    ASSERT_TRUE(Load(r.player, ScriptFile(R"(
        push 1, "c", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "_url"; getVariable; trace
        push "_root"; getVariable; push "_url"; getMember; trace
        push "c"; getVariable; push "_url"; getMember; trace
        push "/c", 15; getProperty; trace
    )")));
    EXPECT_EQ(r.traces, Lines(4, "file:///tmp/intro.swf"));
}

TEST(SwfUrl, AMovieGivenAsBytesOnlyHasNoAddress)
{
    // Traces loads the script without giving the player an address, so the one trace line is
    // empty.
    EXPECT_EQ(Traces(R"(push "_root"; getVariable; push "_url"; getMember; trace)"), Lines{""});
}

} // namespace
