// Built-ins whose work grows with their data (sorting and joining, by the
// items and by the length of their texts, searching and splitting text,
// converting and escaping it, calls with many arguments, resizing and
// listing arrays and the names of objects, setting a field's text, a
// clip's path as text, seeking a timeline) count it against the time limit
// of a step: with no time at all, one call on enough data stops the
// scripts as an endless loop of actions would.
// And the searches and splits give the same answers in linear time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

// Assembler text that sets the variable `name` to `text` doubled `times` times.
std::string DoubledText(const std::string& name, const std::string& text, int times)
{
    std::string code = S(text) + "store 1\npop\n";
    for (int i = 0; i < times; ++i)
        code += "push r:1, r:1\nadd2\nstore 1\npop\n";
    return code + S(name) + "push r:1\nsetVariable\n";
}

// Frame 1 makes the data with time to spare; frame 2 makes the one call
// with none left, and traces "after" if it got through; frame 3 tells
// that the movie went on.
struct DeadlineCase {
    const char* name;
    std::string setup;
    std::string call;
    // Nulls one action leaves on the stack before the call (0: none).
    size_t stackFill = 0;
};

Bytes DeadlineMovie(const DeadlineCase& c)
{
    MovieWriter w(100, 100, 10, 8);
    DoAction(w, Assembler::Build(c.setup + S("ready") + "trace"));
    w.ShowFrame();
    Asm call;
    if (c.stackFill > 0)
        call.Record(0x96, Bytes(c.stackFill, 2)); // push null, null...
    const Asm rest = Assembler::Build(c.call + S("after") + "trace");
    call.code.insert(call.code.end(), rest.code.begin(), rest.code.end());
    DoAction(w, call);
    w.ShowFrame();
    DoAction(w, Assembler::Build(S("next") + "trace\nstop"));
    w.ShowFrame();
    return w.File();
}

void ExpectStoppedInTheCall(TraceRecorder& r, const Bytes& file)
{
    ASSERT_TRUE(Load(r.player, file));
    ASSERT_EQ(r.traces, std::vector<std::string>{"ready"}) << (r.log.empty() ? "" : r.log.front());
    r.player.SetScriptTimeLimit(0);
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "ran longer than the time limit"), 1u);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "next"}));
}

TEST(SwfScriptDeadline, EachLongBuiltinStopsTheScriptsOfAStepOutOfTime)
{
    // 2,049 items ("x" 2,048 times and ""), 128 KiB of text, and a field "t".
    const std::string items = DoubledText("s", "x,", 11) + "push \"a\"\n" +
                              CallOn(Var("s"), "split", {S(",")}) + "setVariable\n";
    const std::string text = DoubledText("h", "ab", 16);
    const std::string field = CallOn(Var("_root"), "createTextField", {S("t"), N("1"), N("0"), N("0"), N("100"), N("100")}) +
                              "pop\n" + S("t") + Get(Var("_root"), "t") + "setVariable\n";
    const auto call = [](const std::string& object, const std::string& method, const std::vector<std::string>& args = {}) {
        return CallOn(Var(object), method, args) + "pop\n";
    };
    const std::string compare = "function (p, q) { push 0\nreturn }\n";
    // A function applied to the items, and 1,000 more numbers in the text.
    const auto apply = [](const std::string& function, const std::string& self) {
        return CallOn(function, "apply", {self, Var("a")}) + "pop\n";
    };
    const std::string digits = DoubledText("d", "1234567890", 14);
    const auto global = [](const std::string& function, const std::string& arg) {
        return CallOn(Var("_global"), function, {arg}) + "pop\n";
    };
    const auto setLength = [](const std::string& n) { return Var("a") + S("length") + N(n) + "setMember\n"; };
    const auto make = [](const std::string& name, const std::string& ctor) {
        return S(name) + N("0") + S(ctor) + "newObject\nsetVariable\n";
    };
    // An object whose listeners are the items.
    const std::string broadcaster = items + make("o", "Object") +
                                    CallOn(Var("AsBroadcaster"), "initialize", {Var("o")}) + "pop\n" + Var("o") +
                                    S("_listeners") + Var("a") + "setMember\n";
    // Two items holding 128 KiB of text each, alike but for the end ("a"
    // alone is [h, h + "y"]): one comparison or one join goes through
    // all of it.
    const std::string longItems = text + S("a") + Var("h") + "push \"y\"\nadd2\n" + Var("h") + N("2") +
                                  "initArray\nsetVariable\n";
    const std::string longPair = text + S("a") + Var("h") + Var("h") + N("2") + "initArray\nsetVariable\n";
    // Two items and a list of 600 names to sort them on: each name is
    // looked up for the one comparison.
    const std::string manyNames = S("n") + N("600") + N("1") + S("Array") + "newObject\nsetVariable\n" + S("a") +
                                  N("2") + N("1") + N("2") + "initArray\nsetVariable\n";
    // c: 15 clips nested in one another, each named by a 64 KiB text (the
    // name is a clip's own, so each level may have it).
    std::string deepClips = DoubledText("h", "ab", 15) + S("c") + Var("_root") + "setVariable\n";
    for (int i = 0; i < 15; ++i)
        deepClips += S("c") + CallOn(Var("c"), "createEmptyMovieClip", {Var("h"), N("1")}) + "setVariable\n";
    // o of 4,096 names; listed with the stack all but full, a few of them fit.
    const std::string manyNamed = make("o", "Object") + "push 0\nstore 1\npop\nname: " + Var("o") +
                                  "push r:1, 1\nsetMember\npush r:1\nincrement\nstore 1\npush 4096\nless2\nif name\n";
    const DeadlineCase cases[] = {
        {"a deep clip's path compared as text", deepClips, Var("c") + S("x") + "stringEquals\npop\n"},
        {"for..in over many names, few of them listed", manyNamed,
         Var("o") + "enumerate2\nnames: push null\nequals2\nnot\nif names\n", 65400},
        {"sort of long texts", longItems, call("a", "sort")},
        {"sort of long texts, case ignored", longItems, call("a", "sort", {N("1")})},
        {"sortOn a long list of names", manyNames, call("a", "sortOn", {Var("n")})},
        {"join of long texts", longPair, call("a", "join")},
        {"sort", items, call("a", "sort")},
        {"sort, numeric", items, call("a", "sort", {N("16")})},
        {"sort with a compare function", items, call("a", "sort", {compare})},
        {"sortOn", items, call("a", "sortOn", {S("length")})},
        {"join", items, call("a", "join", {S("-")})},
        {"splice", items, call("a", "splice", {N("1"), N("1"), S("y")})},
        {"concat", items, call("a", "concat", {N("1")})},
        {"reverse", items, call("a", "reverse")},
        {"fromCharCode applied to the items", items, apply(Get(Var("String"), "fromCharCode"), "push null\n")},
        {"push applied to the items", items + make("b", "Array"), apply(Get(Var("b"), "push"), Var("b"))},
        {"a script function applied to the items", items, apply("function () { }\n", "push null\n")},
        {"for..in over the items", items, Var("a") + "enumerate2\n"},
        {"an array lengthened", make("a", "Array"), setLength("1048575")},
        {"an array shortened", items, setLength("0")},
        {"an item set far past the end", make("a", "Array"), Var("a") + N("100000") + S("x") + "setMember\n"},
        {"escape", text, global("escape", Var("h"))},
        {"unescape", text, global("unescape", Var("h"))},
        {"parseFloat", digits, global("parseFloat", Var("d"))},
        {"parseInt", digits, global("parseInt", Var("d"))},
        {"Math.sqrt of a text", digits, CallOn(Var("Math"), "sqrt", {Var("d")}) + "pop\n"},
        {"String.concat of a long text", text, CallOn(S("x"), "concat", {Var("h")}) + "pop\n"},
        {"addListener", broadcaster, call("o", "addListener", {N("1")})},
        {"removeListener", broadcaster, call("o", "removeListener", {N("1")})},
        {"broadcastMessage", broadcaster, call("o", "broadcastMessage", {S("m")})},
        {"ASSetPropFlags", items + make("o", "Object"),
         CallOn(Var("_global"), "ASSetPropFlags", {Var("o"), Var("a"), N("1")}) + "pop\n"},
        {"getTextExtent", text + make("f", "TextFormat"), call("f", "getTextExtent", {Var("h")})},
        {"indexOf", text, call("h", "indexOf", {S("abb")})},
        {"lastIndexOf", text, call("h", "lastIndexOf", {S("bba")})},
        {"split into characters", text, call("h", "split", {S("")})},
        {"split by a separator", text, call("h", "split", {S("b")})},
        {"text", field + text, Var("t") + S("text") + Var("h") + "setMember\n"},
        {"htmlText", field + text + Var("t") + S("html") + "push true\nsetMember\n",
         Var("t") + S("htmlText") + Var("h") + "setMember\n"},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ExpectStoppedInTheCall(r, DeadlineMovie(c));
    }
}

// A clip's unload handler sends another clip to a frame: the seek reads
// the clock, and the handler stops there.
TEST(SwfScriptDeadline, ASeekFromAnUnloadHandlerStopsTheScriptsOutOfTime)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter two(100, 100);
    two.ShowFrame();
    two.ShowFrame();
    w.Sprite(1, two);
    Place keep;
    keep.character = 1;
    keep.depth = 2;
    keep.name = "d";
    w.PlaceObject2(keep);
    PlaceWithHandlers(w, 1, 1, "c",
                      {{swf::kClipUnload, Assembler::Build(S("unloading") + "trace\n" +
                                                           CallOn(Get(Var("_root"), "d"), "gotoAndStop", {N("2")}) +
                                                           "pop\n" + S("after seek") + "trace")}});
    DoAction(w, Assembler::Build(S("ready") + "trace"));
    w.ShowFrame();
    w.Remove(1);
    w.ShowFrame();
    DoAction(w, Assembler::Build(S("next") + "trace\nstop"));
    w.ShowFrame();

    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.SetScriptTimeLimit(0);
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_EQ(CountLines(r.log, "ran longer than the time limit"), 1u);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"ready", "unloading", "next"}));
}

// Needles that nearly match, characters of more than one byte, positions
// to search from, empty needles and separators.
TEST(SwfScriptDeadline, SearchesAndSplitsKeepTheirAnswers)
{
    const std::string kTrace = "trace\n";
    const auto on = [](const std::string& text, const std::string& method, const std::vector<std::string>& args) {
        return CallOn(S(text), method, args);
    };
    const auto joined = [&](const std::string& text, const std::vector<std::string>& args) {
        return CallOn(on(text, "split", args), "join", {S("|")}) + kTrace;
    };
    // Needles longer than a few bytes take another way than short ones.
    const std::string as = std::string(30, 'a') + "b" + std::string(30, 'a') + "b";
    const std::string aab = std::string(20, 'a') + "b", baa = "b" + std::string(20, 'a');
    std::string abab;
    for (int i = 0; i < 20; ++i)
        abab += "ab";
    const std::string borders = "abaabaabaabaabaabaabab";
    abab += borders + "ababababab";
    CheckTraces({
        {on(as, "indexOf", {S(aab)}) + kTrace, "10"},
        {on(as, "indexOf", {S(aab), N("11")}) + kTrace, "41"},
        {on(as, "lastIndexOf", {S(aab)}) + kTrace, "41"},
        {on(as, "lastIndexOf", {S(aab), N("40")}) + kTrace, "10"},
        {on(as, "indexOf", {S(baa)}) + kTrace, "30"},
        {on(as, "lastIndexOf", {S(baa), N("29")}) + kTrace, "-1"},
        {on(abab, "indexOf", {S(borders)}) + kTrace, "40"},
        {on(abab, "lastIndexOf", {S(borders)}) + kTrace, "40"},
        {on(abab, "indexOf", {S(borders + "x")}) + kTrace, "-1"},
        {joined(as, {S(aab)}), std::string(10, 'a') + "|" + std::string(10, 'a') + "|"},
        {on("aabaabaaab", "indexOf", {S("aabaaab")}) + kTrace, "3"},
        {on("abaabab", "indexOf", {S("abab")}) + kTrace, "3"},
        {on("abcabc", "indexOf", {S("c"), N("3")}) + kTrace, "5"},
        {on("abcabc", "indexOf", {S("abc"), N("7")}) + kTrace, "-1"},
        {on("aaaa", "indexOf", {S("aaaaa")}) + kTrace, "-1"},
        {on("abc", "indexOf", {S("")}) + kTrace, "0"},
        {on("\xC3\xA9\xC3\xA9x\xC3\xA9", "indexOf", {S("x\xC3\xA9")}) + kTrace, "2"},
        {on("aabaabaaab", "lastIndexOf", {S("aab")}) + kTrace, "7"},
        {on("aabaabaaab", "lastIndexOf", {S("aab"), N("6")}) + kTrace, "3"},
        {on("aabaabaaab", "lastIndexOf", {S("baab")}) + kTrace, "2"},
        {on("aaaa", "lastIndexOf", {S("aa")}) + kTrace, "2"},
        {on("abc", "lastIndexOf", {S("abcd")}) + kTrace, "-1"},
        {on("x\xC3\xA9", "lastIndexOf", {S("")}) + kTrace, "2"},
        {on("\xC3\xA9x\xC3\xA9x", "lastIndexOf", {S("\xC3\xA9x"), N("1")}) + kTrace, "0"},
        {joined("h\xC3\xA9llo", {S("")}), "h|\xC3\xA9|l|l|o"},
        {joined("abcd", {S(""), N("2")}), "a|b"},
        {joined("aXYbXYXYc", {S("XY")}), "a|b||c"},
        {joined("aaaa", {S("aa")}), "||"},
        {joined("XYa", {S("XY")}), "|a"},
    });
}

} // namespace
