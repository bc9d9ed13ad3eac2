// The built-in classes, a table each: every case is a script that traces
// one value, against the value the language reference gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

// Each case ends by tracing the value left on top of the stack.
const std::string kTrace = "trace\n";
// [items...] from fragments.
std::string List(const std::vector<std::string>& items)
{
    // Items are pushed last first, so initArray, which takes the count and then the elements from
    // the top, lays them out in listed order. For example, {1, 2, 3} becomes push 3, 2, 1, then
    // push 3, then initArray.
    std::string s;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        s += *it;
    return s + "push " + std::to_string(items.size()) + "\ninitArray\n";
}
// {name: value, ...}
std::string Record(const std::vector<std::pair<std::string, std::string>>& fields)
{
    // Each field pushes its name and then its value, and the count on top tells initObject how
    // many pairs to take.
    std::string s;
    for (const auto& [name, value] : fields)
        s += S(name) + value;
    return s + "push " + std::to_string(fields.size()) + "\ninitObject\n";
}

TEST(SwfBuiltins, Array)
{
    const std::string a = Var("a");
    // The expected results show each case starting from this [1, 2, 3]: after one case pops, the
    // next one still shifts out 1 and unshift still gives 0,1,2,3.
    const std::string setup = S("a") + List({N("1"), N("2"), N("3")}) + "setVariable\n";
    // This common prefix of 5000 bytes forces the compare far in before the texts differ. With
    // flag 8 alone, the text ending in B sorts before the one ending in a, since uppercase bytes
    // come first. With flag 9, a comes first. The bare prefix sorts before a text that extends it.
    const std::string longA(5000, 'a');
    // Sorting by name with no flag puts uppercase first (Bob,Cy,al). Without flag 16 the ages 4,
    // 30 and 100 would compare as texts, so the cases pass 16 for numeric order and 18 for its
    // reverse.
    const std::string people = S("p") +
                               List({Record({{"name", S("Bob")}, {"age", N("30")}}),
                                     Record({{"name", S("al")}, {"age", N("4")}}),
                                     Record({{"name", S("Cy")}, {"age", N("100")}})}) +
                               "setVariable\n";
    // This adds the name of each record in list to a new array out, counting i up from 0. The
    // sequence less2; not; if end leaves the loop once i is no longer below the length. It then
    // traces out joined, and it reuses the script variables out and i.
    const auto names = [](const std::string& list) {
        // list.map(name).join()
        return "push \"out\", 0, \"Array\"; newObject; setVariable\n" + S("i") + N("0") + "setVariable\n" +
               "loop: " + Var("i") + Get(list, "length") + "less2; not; if end\n" +
               CallOn(Var("out"), "push", {Get(list + Var("i") + "getMember\n", "name")}) + "pop\n" + S("i") +
               Var("i") + "increment; setVariable; jump loop\nend: " + CallOn(Var("out"), "join") + kTrace;
    };
    // The sort flags used are these: 1 ignores case, 2 reverses, 4 asks for unique values and
    // gives 0 on a duplicate, 8 returns sorted indices, and 16 compares as numbers. For example,
    // 18 sorts 10, 9, 100 to 100,10,9, while no flag compares them as texts, giving 10,100,9. A
    // compare function returning y - x sorts descending. Get with an empty object reads length
    // from the value already on the stack.
    CheckTraces({
        {CallOn(a, "join") + kTrace, "1,2,3"},
        {CallOn(a, "join", {S(" - ")}) + kTrace, "1 - 2 - 3"},
        {CallOn(a, "push", {N("4"), N("5")}) + kTrace, "5"},
        {CallOn(a, "pop") + "pop\n" + a + kTrace, "1,2"},
        {CallOn(a, "shift") + kTrace, "1"},
        {CallOn(a, "unshift", {N("0")}) + "pop\n" + a + kTrace, "0,1,2,3"},
        {CallOn(a, "slice", {N("1")}) + kTrace, "2,3"},
        {CallOn(a, "slice", {N("-2"), N("-1")}) + kTrace, "2"},
        {CallOn(a, "splice", {N("1"), N("1"), S("x"), S("y")}) + "pop\n" + a + kTrace, "1,x,y,3"},
        {CallOn(a, "splice", {N("1")}) + kTrace, "2,3"},
        {CallOn(a, "concat", {N("4"), List({N("5"), N("6")})}) + kTrace, "1,2,3,4,5,6"},
        {CallOn(a, "reverse") + kTrace, "3,2,1"},
        {Get(a, "length") + kTrace, "3"},
        {a + S("length") + N("1") + "setMember\n" + a + kTrace, "1"},
        {a + S("5") + S("x") + "setMember\n" + Get(a, "length") + kTrace, "6"},
        {List({N("1"), List({N("2"), N("3")})}) + kTrace, "1,2,3"},
        {N("3") + N("1") + "push \"Array\"; newObject\n" + Get("", "length") + kTrace, "3"},
        {CallOn(List({S("b"), S("a"), S("C")}), "sort") + kTrace, "C,a,b"},
        {CallOn(List({S("b"), S("a"), S("C")}), "sort", {N("1")}) + kTrace, "a,b,C"},
        {CallOn(List({N("10"), N("9"), N("100")}), "sort") + kTrace, "10,100,9"},
        {CallOn(List({N("10"), N("9"), N("100")}), "sort", {N("16")}) + kTrace, "9,10,100"},
        {CallOn(List({N("10"), N("9"), N("100")}), "sort", {N("18")}) + kTrace, "100,10,9"},
        {CallOn(List({S("b"), S("a"), S("c")}), "sort", {N("8")}) + kTrace, "1,0,2"},
        {CallOn(List({S("b"), S("a"), S("b")}), "sort", {N("4")}) + kTrace, "0"},
        // Texts that differ only far in, by case or by length.
        {CallOn(List({S(longA + "a"), S(longA + "B")}), "sort", {N("8")}) + kTrace, "1,0"},
        {CallOn(List({S(longA + "B"), S(longA + "a")}), "sort", {N("9")}) + kTrace, "1,0"},
        {CallOn(List({S(longA + "a"), S(longA)}), "sort", {N("8")}) + kTrace, "1,0"},
        {CallOn(List({N("3"), N("1"), N("2")}), "sort",
                {"function (x, y) { push \"y\"; getVariable; push \"x\"; getVariable; subtract; return }\n"}) +
             kTrace,
         "3,2,1"},
        // A compare function that grows the array and answers at random
        // sorts what the array held when the sort began.
        {S("a") + List(std::vector<std::string>(40, N("7"))) + "setVariable\n" +
             CallOn(a, "sort",
                    {"function (x, y) {\n" + CallOn(a, "push", {N("1"), N("2"), N("3"), N("4")}) + "pop\n" +
                     CallOn(Var("Math"), "random") + N("0.5") + "subtract\nreturn\n}\n"}) +
             "pop\n" + Get(a, "length") + kTrace,
         "40"},
        {people + CallOn(Var("p"), "sortOn", {S("name")}) + "pop\n" + names(Var("p")), "Bob,Cy,al"},
        {people + CallOn(Var("p"), "sortOn", {S("name"), N("1")}) + "pop\n" + names(Var("p")), "al,Bob,Cy"},
        {people + CallOn(Var("p"), "sortOn", {S("age"), N("16")}) + "pop\n" + names(Var("p")), "al,Bob,Cy"},
        {people + CallOn(Var("p"), "sortOn", {S("age"), N("18")}) + "pop\n" + names(Var("p")), "Cy,Bob,al"},
    },
          setup);
}

TEST(SwfBuiltins, String)
{
    // charAt past the end gives an empty text, which the brackets make visible as []. substring(3,
    // 1) swaps its bounds to give el, and split with a limit of 2 keeps only a and b. String(42)
    // called as a function gives a string, while new String(42) gives an object whose length is 2.
    // On the two-byte letter, charAt(1) returns both bytes, so indices count letters rather than
    // bytes.
    const std::string h = S("hello");
    CheckTraces({
        {Get(h, "length") + kTrace, "5"},
        {CallOn(h, "charAt", {N("1")}) + kTrace, "e"},
        {CallOn(h, "charAt", {N("9")}) + "push \"[\"; swap; add2; push \"]\"; add2\n" + kTrace, "[]"},
        {CallOn(h, "charCodeAt", {N("0")}) + kTrace, "104"},
        {CallOn(h, "indexOf", {S("l")}) + kTrace, "2"},
        {CallOn(h, "indexOf", {S("l"), N("3")}) + kTrace, "3"},
        {CallOn(h, "indexOf", {S("z")}) + kTrace, "-1"},
        {CallOn(h, "lastIndexOf", {S("l")}) + kTrace, "3"},
        {CallOn(h, "slice", {N("-3")}) + kTrace, "llo"},
        {CallOn(h, "slice", {N("1"), N("-1")}) + kTrace, "ell"},
        {CallOn(h, "substr", {N("1"), N("3")}) + kTrace, "ell"},
        {CallOn(h, "substr", {N("-2")}) + kTrace, "lo"},
        {CallOn(h, "substring", {N("3"), N("1")}) + kTrace, "el"},
        {CallOn(h, "toUpperCase") + kTrace, "HELLO"},
        {CallOn(S("MiXeD"), "toLowerCase") + kTrace, "mixed"},
        {CallOn(h, "concat", {S(" "), N("1")}) + kTrace, "hello 1"},
        {Get(CallOn(S("a,b,,c"), "split", {S(",")}), "length") + kTrace, "4"},
        {CallOn(CallOn(S("abc"), "split", {S("")}), "join", {S("|")}) + kTrace, "a|b|c"},
        {CallOn(CallOn(S("a,b,c"), "split", {S(","), N("2")}), "join", {S("+")}) + kTrace, "a+b"},
        {CallOn(Var("String"), "fromCharCode", {N("72"), N("105")}) + kTrace, "Hi"},
        {N("42") + N("1") + "push \"String\"; callFunction\n" + "typeof\n" + kTrace, "string"},
        {N("42") + N("1") + "push \"String\"; newObject\n" + "typeof\n" + kTrace, "object"},
        {N("42") + N("1") + "push \"String\"; newObject\n" + Get("", "length") + kTrace, "2"},
        {CallOn(S("h\xC3\xA9llo"), "charAt", {N("1")}) + kTrace, "\xC3\xA9"},
    });
}

TEST(SwfBuiltins, NumberAndBoolean)
{
    // Number("12") gives 12, so add2 yields 13 rather than a joined text, and new Number(5) still
    // adds to 6. new Boolean(false) is an object, so not gives false. parseInt reads 0x1A as hex
    // 26 and 012 as octal, 1 × 8 + 2 = 10. The swap puts ff on top, making it the first argument
    // before the radix 16. escape encodes every one of - . _ ~ / as %XX.
    CheckTraces({
        {CallOn(N("255"), "toString", {N("16")}) + kTrace, "ff"},
        {CallOn(N("-10"), "toString", {N("2")}) + kTrace, "-1010"},
        {S("12") + N("1") + "push \"Number\"; callFunction; push 1; add2\n" + kTrace, "13"},
        {S("abc") + N("1") + "push \"Number\"; callFunction\n" + kTrace, "NaN"},
        {N("5") + N("1") + "push \"Number\"; newObject; push 1; add2\n" + kTrace, "6"},
        {Get(Var("Number"), "MAX_VALUE") + kTrace, "1.79769313486232e+308"},
        {Get(Var("Number"), "POSITIVE_INFINITY") + kTrace, "Infinity"},
        {N("0") + N("1") + "push \"Boolean\"; callFunction\n" + kTrace, "false"},
        {S("x") + N("1") + "push \"Boolean\"; callFunction\n" + kTrace, "true"},
        {"push false, 1, \"Boolean\"; newObject; typeof\n" + kTrace, "object"},
        {"push false, 1, \"Boolean\"; newObject; not\n" + kTrace, "false"},
        {CallOn("push false, 1, \"Boolean\"; newObject\n", "toString") + kTrace, "false"},
        {S("0x1A") + N("1") + "push \"parseInt\"; callFunction\n" + kTrace, "26"},
        {S("ff") + N("16") + "swap\n" + N("2") + "push \"parseInt\"; callFunction\n" + kTrace, "255"},
        {S("012") + N("1") + "push \"parseInt\"; callFunction\n" + kTrace, "10"},
        {S("3.5em") + N("1") + "push \"parseFloat\"; callFunction\n" + kTrace, "3.5"},
        {S("x") + N("1") + "push \"isNaN\"; callFunction\n" + kTrace, "true"},
        {S("a b&c") + N("1") + "push \"escape\"; callFunction\n" + kTrace, "a%20b%26c"},
        {S("a-b._~/") + N("1") + "push \"escape\"; callFunction\n" + kTrace, "a%2Db%2E%5F%7E%2F"},
        {S("a%20b") + N("1") + "push \"unescape\"; callFunction\n" + kTrace, "a b"},
    });
}

TEST(SwfBuiltins, Math)
{
    const std::string m = Var("Math");
    // round(-2.5) gives -2, so a half rounds upward rather than away from zero. atan2(1, 1) times
    // 4 gives π. The random value is stored in register 1 so it can be tested twice: greater with
    // 0 beneath checks 0 > r, whose not means r ≥ 0, and less2 checks r < 1.
    CheckTraces({
        {CallOn(m, "max", {N("1"), N("5"), N("3")}) + kTrace, "5"},
        {CallOn(m, "min", {N("1"), N("-5"), N("3")}) + kTrace, "-5"},
        {CallOn(m, "round", {N("2.5")}) + kTrace, "3"},
        {CallOn(m, "round", {N("-2.5")}) + kTrace, "-2"},
        {CallOn(m, "floor", {N("-1.5")}) + kTrace, "-2"},
        {CallOn(m, "ceil", {N("1.2")}) + kTrace, "2"},
        {CallOn(m, "abs", {N("-3")}) + kTrace, "3"},
        {CallOn(m, "pow", {N("2"), N("10")}) + kTrace, "1024"},
        {CallOn(m, "sqrt", {N("16")}) + kTrace, "4"},
        {CallOn(m, "atan2", {N("1"), N("1")}) + "push 4; multiply\n" + kTrace, "3.14159265358979"},
        {Get(m, "PI") + kTrace, "3.14159265358979"},
        {CallOn(m, "random") + "store 1\n" + N("0") + "push r:1; greater; not; push r:1; push 1; less2; and\n" + kTrace,
         "true"},
    });
}

TEST(SwfBuiltins, Date)
{
    const std::string d = S("d");
    // 2000-01-01 12:30 UTC was a Saturday.
    const std::string setup = d + CallOn(Var("Date"), "UTC", {N("2000"), N("0"), N("1"), N("12"), N("30")}) +
                              "push 1, \"Date\"; newObject; setVariable\n";
    // Month numbers start at 0. setUTCMonth(13) on the setup's month 0 passes the year's end, so
    // the year goes up by one. setUTCDate(0) lands on the last day of the month before, which is
    // 31. For getTime, the setup's midnight at 946684800000 plus 12 h 30 min (45000000 ms) gives
    // 946729800000. new Date(0) with the older add gives its time 0 plus 1.
    CheckTraces({
        {CallOn(Var("Date"), "UTC", {N("2005"), N("1"), N("1")}) + kTrace, "1107216000000"},
        {CallOn(Var("d"), "getUTCFullYear") + kTrace, "2000"},
        // Times no calendar can hold are no date, however they are set.
        {N("1e300") + "push 1, \"Date\"; newObject\n" + kTrace, "Invalid Date"},
        {CallOn(Var("d"), "setTime", {N("-1e300")}) + "pop\n" + CallOn(Var("d"), "getTime") + kTrace, "NaN"},
        {CallOn(Var("d"), "setUTCFullYear", {N("1e300")}) + "pop\n" + Var("d") + kTrace, "Invalid Date"},
        {CallOn(Var("d"), "getUTCMonth") + kTrace, "0"},
        {CallOn(Var("d"), "getUTCDay") + kTrace, "6"},
        {CallOn(Var("d"), "getUTCHours") + kTrace, "12"},
        {CallOn(Var("d"), "getUTCMinutes") + kTrace, "30"},
        {CallOn(Var("d"), "setUTCMonth", {N("13")}) + "pop\n" + CallOn(Var("d"), "getUTCFullYear") + kTrace, "2001"},
        {CallOn(Var("d"), "setUTCDate", {N("0")}) + "pop\n" + CallOn(Var("d"), "getUTCDate") + kTrace, "31"},
        {CallOn(Var("d"), "getTime") + kTrace, "946729800000"},
        {"push 0, 1, \"Date\"; newObject; push 1; add\n" + kTrace, "1"},
    },
          setup);
}

TEST(SwfBuiltins, ObjectFunctionAndBroadcaster)
{
    // o is {a: 1}, and add returns this.a + x + y, so add.call(o, 2, 3) gives 1 + 2 + 3 = 6 and
    // apply with [10, 20] gives 31. l is {who: "L"}, and its onPing traces who joined with its
    // argument, so broadcasting onPing with 7 traces L7. After removeListener, the broadcast
    // traces nothing and only done appears.
    const std::string setup = std::string(R"(
        push "o", "a", 1, 1; initObject; setVariable
        function add(x, y) { push "this"; getVariable; push "a"; getMember; push "x"; getVariable; add2; push "y"; getVariable; add2; return }
        push "b", 0, "Object"; newObject; setVariable
        push "l", "who", "L", 1; initObject; setVariable
        push "l"; getVariable; push "onPing"
        function (n) { push "this"; getVariable; push "who"; getMember; push "n"; getVariable; add2; trace }
        setMember
    )") + CallOn(Var("AsBroadcaster"), "initialize", {Var("b")}) + "pop\n";
    CheckTraces({
        {CallOn(Var("o"), "hasOwnProperty", {S("a")}) + kTrace, "true"},
        {CallOn(Var("o"), "hasOwnProperty", {S("toString")}) + kTrace, "false"},
        {CallOn(Var("o"), "isPropertyEnumerable", {S("a")}) + kTrace, "true"},
        {CallOn(Var("o"), "toString") + kTrace, "[object Object]"},
        {CallOn(Get(Var("Object"), "prototype"), "isPrototypeOf", {Var("o")}) + kTrace, "true"},
        {CallOn(Var("add"), "call", {Var("o"), N("2"), N("3")}) + kTrace, "6"},
        {CallOn(Var("add"), "apply", {Var("o"), List({N("10"), N("20")})}) + kTrace, "31"},
        {Var("add") + "typeof\n" + kTrace, "function"},
        {Var("add") + "push \"prototype\"; getMember; push \"constructor\"; getMember; push \"add\"; getVariable; "
                      "strictequals\n" +
             kTrace,
         "true"},
        // A listener's method runs with the listener as `this`.
        {CallOn(Var("b"), "addListener", {Var("l")}) +
             "pop\n" + CallOn(Var("b"), "broadcastMessage", {S("onPing"), N("7")}) + "pop\n",
         "L7"},
        {CallOn(Var("b"), "addListener", {Var("l")}) + "pop\n" + CallOn(Var("b"), "removeListener", {Var("l")}) +
             "pop\n" + CallOn(Var("b"), "broadcastMessage", {S("onPing"), N("1")}) + "pop\n" + S("done") + kTrace,
         "done"},
    },
          setup);
}

TEST(SwfBuiltins, KeyMouseStageAndColor)
{
    // This creates the empty clip m on _root at depth 1 and a Color c made on m.
    const std::string setup = R"(
        push 1, "m", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "c"; push "m"; getVariable; push 1, "Color"; newObject; setVariable
    )";
    // setTransform is given only aa 50 and rb 10. getTransform then reports aa 50, rb 10 and ra
    // still at 100, and m's _alpha follows aa to 50, for a sum of 210. The FSCommand:Quit case
    // checks that the script carries on and traces ok.
    CheckTraces({
        {Get(Var("Stage"), "width") + kTrace, "100"},
        {Get(Var("Stage"), "scaleMode") + kTrace, "showAll"},
        {CallOn(Var("Key"), "isDown", {Get(Var("Key"), "LEFT")}) + kTrace, "false"},
        {Get(Var("Key"), "ENTER") + kTrace, "13"},
        {CallOn(Var("c"), "setRGB", {N("0x336699")}) + "pop\n" + CallOn(CallOn(Var("c"), "getRGB"), "toString", {N("16")}) +
             kTrace,
         "336699"},
        {CallOn(Var("c"), "setTransform", {Record({{"aa", N("50")}, {"rb", N("10")}})}) + "pop\n" +
             Get(CallOn(Var("c"), "getTransform"), "aa") + Get(CallOn(Var("c"), "getTransform"), "rb") + "add2\n" +
             Get(CallOn(Var("c"), "getTransform"), "ra") + "add2\n" + Get(Var("m"), "_alpha") + "add2\n" + kTrace,
         "210"},
        {S("FSCommand:Quit") + S("") + "geturl2\n" + S("ok") + kTrace, "ok"},
    },
          setup);
}

TEST(SwfBuiltins, MouseListenersHearThePlayersMouse)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(R"(
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onMouseDown"; function () { push "down"; trace }; setMember
        push "l"; getVariable; push "onMouseUp"; function () { push "up"; trace }; setMember
        push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
    )")));
    // A press and a release at (10, 10) reach the listener through the player itself, tracing down
    // and then up in that order.
    r.player.MouseDown(10, 10);
    r.player.MouseUp(10, 10);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"down", "up"}));
}

TEST(SwfBuiltins, IntervalsAndTimeoutsRunAsTheMovieAdvances)
{
    TraceRecorder r;
    // The interval fires every 100 ms and counts n up. The if go skips clearInterval while n is
    // below 3, so it clears itself at 3. The swaps order the arguments as setTimeout(f, 250, "x"),
    // so the timeout traces once x. getTimer traces 0 while the script runs at load.
    const std::string script = R"(
        push "n", 0; setVariable
        push "id"
        function () { push "n", "n"; getVariable; increment; setVariable; push "tick "; push "n"; getVariable; add2; trace
                      push "n"; getVariable; push 3; less2; if go; push "id"; getVariable; push 1, "clearInterval"; callFunction; pop; go: }
        push 100; swap; push 2, "setInterval"; callFunction; setVariable
        function (a) { push "once "; push "a"; getVariable; add2; trace }
        push "x"; swap; push 250; swap; push 3, "setTimeout"; callFunction; pop
        push 0, "getTimer"; callFunction; trace
    )";
    ASSERT_TRUE(Load(r.player, ScriptFile(script)));
    // There are ten steps of 0.1 s. Ticks come at 100 and 200 ms and the timeout between 200 and
    // 300. Tick 3 at 300 ms clears the interval, so the remaining steps add nothing.
    for (int i = 0; i < 10; ++i)
        r.player.Advance(0.1);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"0", "tick 1", "tick 2", "once x", "tick 3"}));
}

} // namespace
