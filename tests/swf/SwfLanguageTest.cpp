// The script language: objects and prototypes, classes with a superclass
// and an interface, closures, exceptions, enumeration and the conversions
// that differ between file versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

TEST(SwfLanguage, TraceReachesTheTraceHandler)
{
    EXPECT_EQ(Traces("push \"hello\"; trace; push 1, 2; add2; trace"), (Lines{"hello", "3"}));
}

// class Animal { var name; function Animal(n) { name = n } function speak() { return name + " makes a sound" } }
// interface Pet {}
// class Dog extends Animal implements Pet { function Dog(n) { super(n) } function speak() { return super.speak() + " (woof)" } }
const char* const kClasses = R"(
    push "_global"; getVariable; push "Animal"
    function (n) { push "this"; getVariable; push "name", "n"; getVariable; setMember }
    setMember
    push "Animal"; getVariable; push "prototype"; getMember; push "speak"
    function () { push "this"; getVariable; push "name"; getMember; push " makes a sound"; add2; return }
    setMember
    push "_global"; getVariable; push "Pet"; function () { }; setMember
    push "_global"; getVariable; push "Dog"
    function (n) { push "n"; getVariable; push 1; push "super"; getVariable; push undefined; callMethod; pop }
    setMember
    push "Dog"; getVariable; push "Animal"; getVariable; extends
    push "Pet"; getVariable; push 1; push "Dog"; getVariable; implementsOp
    push "Dog"; getVariable; push "prototype"; getMember; push "speak"
    function2 () 3 0x0011 { push 0; push r:2; push "speak"; callMethod; push " [woof]"; add2; return }
    setMember
    push "d", "Rex", 1, "Dog"; newObject; setVariable
)";

TEST(SwfLanguage, AClassCallsItsSuperclassAndImplementsAnInterface)
{
    const std::string script = std::string(kClasses) + R"(
        push 0; push "d"; getVariable; push "speak"; callMethod; trace
        push "d"; getVariable; push "name"; getMember; trace
        push "d"; getVariable; push "Animal"; getVariable; instanceOf; trace
        push "d"; getVariable; push "Pet"; getVariable; instanceOf; trace
        push "d"; getVariable; push "Array"; getVariable; instanceOf; trace
        push "Pet"; getVariable; push "d"; getVariable; castOp; push "name"; getMember; trace
        push "Array"; getVariable; push "d"; getVariable; castOp; trace
        push "d"; getVariable; push "__proto__"; getMember; push "Dog"; getVariable; push "prototype"; getMember; strictEquals; trace
        push 0; push "a", 1, "Animal"; newObject; push "speak"; callMethod; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"Rex makes a sound [woof]", "Rex", "true", "true", "false", "Rex", "null", "true",
                                     "a makes a sound"}));
}

TEST(SwfLanguage, ClosuresKeepTheirOwnVariables)
{
    // function makeCounter() { var n = 0; return function () { n++; return n } }
    const std::string script = R"(
        function makeCounter() {
            push "n", 0; defineLocal
            function () { push "n", "n"; getVariable; increment; setVariable; push "n"; getVariable; return }
            return
        }
        push "a", 0, "makeCounter"; callFunction; setVariable
        push "b", 0, "makeCounter"; callFunction; setVariable
        push 0, "a"; callFunction; pop
        push 0, "a"; callFunction; trace
        push 0, "b"; callFunction; trace
        push "n"; getVariable; typeof; trace
        // arguments and arguments.length
        function count() { push "arguments"; getVariable; push "length"; getMember; return }
        push 7, 8, 9, 3, "count"; callFunction; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"2", "1", "undefined", "3"}));
}

TEST(SwfLanguage, TryCatchFinallyRunInOrderAcrossCalls)
{
    const std::string script = R"(
        function fail(why) { push "why"; getVariable; throw }
        function keep() {
            try { push "returned"; return } finally { push "finally of keep"; trace }
        }
        try {
            push "before"; trace
            push "bad", 1, "fail"; callFunction
            push "not reached"; trace
        } catch (e) {
            push "caught "; push "e"; getVariable; add2; trace
        } finally {
            push "finally"; trace
        }
        push 0, "keep"; callFunction; trace
        try { try { push "inner"; throw } finally { push "inner finally"; trace } } catch (r:1) { push r:1; trace }
        push "after"; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"before", "caught bad", "finally", "finally of keep", "returned", "inner finally",
                                     "inner", "after"}));
}

TEST(SwfLanguage, JumpsOutOfNestedBlocksLandInTheBlockAround)
{
    // `push "skipped"; trace` is 13 bytes; so is `push "finally"; trace`.
    const std::string skipped = "push \"skipped\"; trace\npush \"after\"; trace\n";
    struct Case {
        const char* name;
        std::string script;
        Lines expected;
    };
    const Case cases[] = {
        {"out of a with", "push \"o\", 0, \"Object\"; newObject; setVariable; push \"o\"; getVariable\n"
                          "with { push \"in with\"; trace; jump 13 }\n" + skipped,
         {"in with", "after"}},
        {"out of a try, through its finally",
         "try { push \"in try\"; trace; jump 26 } finally { push \"finally\"; trace }\n" + skipped,
         {"in try", "finally", "after"}},
        {"out of a with inside a try", "push \"o\", 0, \"Object\"; newObject; setVariable\n"
                                       "try { push \"o\"; getVariable; with { jump 26 } } finally { push \"finally\"; trace }\n" + skipped,
         {"finally", "after"}},
        {"past the end of a function's body", "function f() { push \"o\"; getVariable; with { jump 200 }; push \"not here\"; trace }\n"
                                              "push \"o\", 0, \"Object\"; newObject; setVariable; push 0, \"f\"; callFunction; pop\n"
                                              "push \"after\"; trace",
         {"after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Traces(c.script), c.expected);
    }
}

TEST(SwfLanguage, AnUncaughtThrowEndsTheBlockWithOneLogLine)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile("push \"one\"; trace; push \"oops\"; throw; push \"two\"; trace")));
    EXPECT_EQ(r.traces, (Lines{"one"}));
    EXPECT_TRUE(r.Logged("nothing caught: oops"));
}

// for (var k in <the object on the stack>) trace(k); `id` keeps its labels apart.
std::string ForIn(const std::string& id)
{
    return "enumerate2\nnext" + id + ": store 0; push null; equals2; if done" + id + "\npush r:0; trace\njump next" +
           id + "\ndone" + id + ":\n";
}

TEST(SwfLanguage, EnumerationListsTheNewestPropertyFirst)
{
    // The language reference's own example: firstName, age, city come out
    // as city, age, firstName.
    const std::string script = std::string(R"(
        push "firstName", "Tara", "age", 27, "city", "San Francisco", 3; initObject
    )") + ForIn("1") + R"(
        push "o", 0, "Object"; newObject; setVariable
        push "o"; getVariable; push "a", 1; setMember
        push "o"; getVariable; push "b", 2; setMember
        push "o"; getVariable; push "a"; delete; pop
        push "o"; getVariable; push "a", 3; setMember
        push "o"; getVariable
    )" + ForIn("2");
    EXPECT_EQ(Traces(script), (Lines{"city", "age", "firstName", "a", "b"}));
}

TEST(SwfLanguage, HiddenPropertiesAndPrototypesAreNotListed)
{
    const std::string script = std::string(R"(
        push "p", 0, "Object"; newObject; setVariable
        push "p"; getVariable; push "inherited", 1; setMember
        push "o", 0, "Object"; newObject; setVariable
        push "o"; getVariable; push "__proto__"; push "p"; getVariable; setMember
        push "o"; getVariable; push "own", 1; setMember
        push "o"; getVariable; push "hidden", 1; setMember
        push 1, "hidden", "o"; getVariable; push 3, "ASSetPropFlags"; callFunction; pop
        push "o"; getVariable
    )") + ForIn("");
    EXPECT_EQ(Traces(script), (Lines{"own", "inherited"}));
}

TEST(SwfLanguage, ThePrototypeOfAClipOrPrimitiveIsItsClasses)
{
    const auto is = [](const std::string& value, const std::string& proto) {
        return value + "; push \"__proto__\"; getMember; " + proto + "; strictEquals; trace\n";
    };
    const std::string script =
        is("push \"_root\"; getVariable", "push \"MovieClip\"; getVariable; push \"prototype\"; getMember") +
        is("push \"abc\"", "push \"String\"; getVariable; push \"prototype\"; getMember") +
        is("push 5", "push \"Number\"; getVariable; push \"prototype\"; getMember") +
        is("push true", "push \"Boolean\"; getVariable; push \"prototype\"; getMember") +
        is("push 0, \"Object\"; newObject", "push \"Object\"; getVariable; push \"prototype\"; getMember") +
        "push \"p\", 0, \"Object\"; newObject; setVariable\n"
        "push \"_root\"; getVariable; push \"__proto__\"; push \"p\"; getVariable; setMember\n" +
        is("push \"_root\"; getVariable", "push \"p\"; getVariable");
    EXPECT_EQ(Traces(script), (Lines{"true", "true", "true", "true", "true", "true"}));
}

TEST(SwfLanguage, ConversionsFollowTheFileVersion)
{
    struct Case {
        const char* name;
        const char* script;
        int version;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"undefined in text, 6", "push undefined, \"x\"; add2; trace", 6, "x"},
        {"undefined in text, 7", "push undefined, \"x\"; add2; trace", 7, "undefinedx"},
        {"undefined as a number, 6", "push undefined, 1; add2; trace", 6, "1"},
        {"undefined as a number, 7", "push undefined, 1; add2; trace", 7, "NaN"},
        {"names ignore case, 6", "push \"Foo\", 1; setVariable; push \"foo\"; getVariable; trace", 6, "1"},
        {"names keep case, 7", "push \"Foo\", 1; setVariable; push \"foo\"; getVariable; typeof; trace", 7,
         "undefined"},
        {"members ignore case, 6", R"(push "o", 0, "Object"; newObject; setVariable
             push "o"; getVariable; push "Foo", 1; setMember
             push "o"; getVariable; push "FOO", 2; setMember
             push "o"; getVariable; push "foo"; getMember; trace)", 6, "2"},
        {"a member deleted in another case, 6", R"(push "o", 0, "Object"; newObject; setVariable
             push "o"; getVariable; push "Foo", 1; setMember
             push "o"; getVariable; push "FOO"; delete; pop
             push "o"; getVariable; push "foo"; getMember; typeof; trace)", 6, "undefined"},
        {"members keep case, 7", R"(push "o", 0, "Object"; newObject; setVariable
             push "o"; getVariable; push "Foo", 1; setMember
             push "o"; getVariable; push "FOO", 2; setMember
             push "o"; getVariable; push "Foo"; getMember; trace)", 7, "1"},
        {"text as a condition, 6", "push \"abc\"; not; trace", 6, "true"},
        {"text as a condition, 7", "push \"abc\"; not; trace", 7, "false"},
        {"boolean results, 4", "push 1, 2; less; trace", 4, "1"},
        {"boolean results, 5", "push 1, 2; less; trace", 5, "true"},
        {"empty text is no number, 5", "push \"\"; tonumber; trace", 5, "NaN"},
        {"empty text is 0, 4", "push \"\", 1; add; trace", 4, "1"},
        {"hexadecimal text", "push \"0x1F\"; tonumber; trace", 7, "31"},
        {"loose equality of text and number", "push \"10\", 10; equals2; trace", 7, "true"},
        {"null equals undefined", "push null, undefined; equals2; trace", 7, "true"},
        {"null is not strictly undefined", "push null, undefined; strictequals; trace", 7, "false"},
        {"small numbers", "push 0.0000001; trace", 7, "1e-7"},
        {"large numbers", "push 1e21; trace", 7, "1e+21"},
        {"an object as text", "push 0, \"Object\"; newObject; trace", 7, "[object Object]"},
        {"an object with valueOf", R"(push "o", 0, "Object"; newObject; setVariable
             push "o"; getVariable; push "valueOf"; function () { push 41; return }; setMember
             push "o"; getVariable; push 1; add2; trace)", 7, "42"},
        {"compare with NaN", "push \"a\", 1; less2; typeof; trace", 7, "undefined"},
        {"typeof a function", "function () {}; typeof; trace", 7, "function"},
        {"multibyte length", "push \"h\xC3\xA9llo\"; mbstringlength; trace", 7, "5"},
        {"multibyte extract", "push \"h\xC3\xA9llo\", 2, 2; mbstringextract; trace", 7, "\xC3\xA9l"},
        {"character codes", "push \"\xC3\xA9\"; mbchartoascii; trace", 7, "233"},
        {"code to character", "push 65; asciitochar; trace", 7, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Traces(c.script, c.version), (Lines{c.expected}));
    }
}

TEST(SwfLanguage, WithAndScopeFindNamesInTheirOrder)
{
    const std::string script = R"(
        push "x", "timeline"; setVariable
        push "o", "x", "object", 1; initObject; setVariable
        push "o"; getVariable
        with { push "x"; getVariable; trace; push "x", "changed"; setVariable }
        push "x"; getVariable; trace
        push "o"; getVariable; push "x"; getMember; trace
        push "_global"; getVariable; push "g", "global"; setMember
        push "g"; getVariable; trace
        push "g", "local"; setVariable
        push "g"; getVariable; trace
        push "g"; delete2; trace
        push "g"; getVariable; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"object", "timeline", "changed", "global", "local", "true", "global"}));
}

TEST(SwfLanguage, GettersSettersAndWatchedProperties)
{
    const std::string script = R"(
        push "o", 0, "Object"; newObject; setVariable
        push "o"; getVariable; push "store", 5; setMember
        function () { push "this"; getVariable; push "store"; getMember; push 10; multiply; return }
        store 1; pop
        function (v) { push "this"; getVariable; push "store", "v"; getVariable; setMember }
        push r:1; push "size", 3; push "o"; getVariable; push "addProperty"; callMethod; trace
        push "o"; getVariable; push "size"; getMember; trace
        push "o"; getVariable; push "size", 7; setMember
        push "o"; getVariable; push "size"; getMember; trace
        push "o"; getVariable; push "level", 1; setMember
        push 10
        function (name, old, value, limit) { push "value"; getVariable; push "limit"; getVariable; greater; not; if ok; push "limit"; getVariable; return; ok: push "value"; getVariable; return }
        push "level", 3; push "o"; getVariable; push "watch"; callMethod; pop
        push "o"; getVariable; push "level", 5; setMember
        push "o"; getVariable; push "level"; getMember; trace
        push "o"; getVariable; push "level", 99; setMember
        push "o"; getVariable; push "level"; getMember; trace
        push "level", 1; push "o"; getVariable; push "unwatch"; callMethod; pop
        push "o"; getVariable; push "level", 99; setMember
        push "o"; getVariable; push "level"; getMember; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"true", "50", "70", "5", "10", "99"}));
}

TEST(SwfLanguage, FunctionsDefinedOnAClipSeeThatClipsVariables)
{
    const std::string script = R"(
        push "who", "root"; setVariable
        function whoAmI() { push "who"; getVariable; return }
        push "o", 0, "Object"; newObject; setVariable
        push "o"; getVariable; push "who", "object"; setMember
        push "o"; getVariable; push "f", "whoAmI"; getVariable; setMember
        push 0; push "o"; getVariable; push "f"; callMethod; trace
        function self() { push "this"; getVariable; push "who"; getMember; return }
        push "o"; getVariable; push "g", "self"; getVariable; setMember
        push 0; push "o"; getVariable; push "g"; callMethod; trace
        push "o"; getVariable; push 1; push "self"; getVariable; push "call"; callMethod; trace
    )";
    EXPECT_EQ(Traces(script), (Lines{"root", "object", "object"}));
}

} // namespace

namespace {

// A list a native walks, grown by the toString it calls on an item: the
// walk goes on over what the list held when it began.
TEST(SwfLanguage, ListsGrownWhileANativeReadsThemAreReadSafely)
{
    // "x" turns into "n" as text, pushing 100 items onto "list" first.
    const std::string setup = R"(
        push "x", 0, "Object"; newObject; setVariable
        push "x"; getVariable; push "toString"
        function () {
            push 0; store 1; pop
            top: push r:1, 1; push "list"; getVariable; push "push"; callMethod; pop
            push r:1; increment; store 1; push 100; less2; if top
            push "n"; return
        }
        setMember
        push "list", "n", "y"; push "x"; getVariable; push 3; initArray; setVariable
    )";
    const struct {
        const char* name;
        std::string script;
        std::string expected;
    } cases[] = {
        {"ASSetPropFlags", R"(
            push "o", "y", 1, 1; initObject; setVariable
            push 1, "list"; getVariable; push "o"; getVariable; push 3, "ASSetPropFlags"; callFunction; pop
            push "o"; getVariable; push "y"; getMember; trace)", "1"},
        {"sortOn", R"(
            push "a", 0; initArray; setVariable
            push "list"; getVariable; push 1; push "a"; getVariable; push "sortOn"; callMethod; pop
            push "list"; getVariable; push "length"; getMember; trace)", "103"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Traces(setup + c.script, 8), (Lines{c.expected})) << c.name;
}

} // namespace
