// The scripts' TextField and TextFormat: fields made by scripts and placed
// by the timeline, their properties, formats, variables and drawing.
#include <gtest/gtest.h>

#include "tests/swf/SwfInk.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

std::string Put(const std::string& object, const std::string& name, const std::string& value)
{
    return object + S(name) + value + "setMember\n";
}
const std::string kField = Var("tf");
// tf = _root.createTextField("tf", 1, 10, 20, 100, 30)
const std::string kMakeField =
    S("tf") + CallOn(Var("_root"), "createTextField", {S("tf"), N("1"), N("10"), N("20"), N("100"), N("30")}) +
    "setVariable\n";
// fmt = new TextFormat(args...)
std::string MakeFormat(const std::vector<std::string>& args)
{
    std::string s = S("fmt");
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        s += *it;
    return s + N(std::to_string(args.size())) + S("TextFormat") + "newObject\nsetVariable\n";
}

TEST(SwfTextField, PropertiesOfAFieldMadeByScript)
{
    const std::string tf = kField;
    const std::string t = "trace\n";
    CheckTraces({
              {tf + "typeof\n" + t, "object"},
              {tf + Var("TextField") + "instanceof\n" + t, "true"},
              {kField + "push \"_root\"\ngetVariable\npush \"tf\"\ngetMember\nstrictEquals\n" + t, "true"},
              {Get(tf, "_x") + t, "10"},
              {Get(tf, "_y") + t, "20"},
              {Get(tf, "_width") + t, "100"},
              {Get(tf, "_height") + t, "30"},
              {Get(tf, "_name") + t, "tf"},
              {Get(tf, "_target") + t, "/tf"},
              {Get(tf, "_alpha") + t, "100"},
              {Get(tf, "_visible") + t, "true"},
              {Get(tf, "text") + t, ""},
              {Get(tf, "length") + t, "0"},
              {Put(tf, "text", S("Hello")) + Get(tf, "text") + t, "Hello"},
              {Put(tf, "text", S("Hello")) + Get(tf, "length") + t, "5"},
              {Put(tf, "text", S("a\nb")) + Get(tf, "text") + t, "a\rb"},
              {Put(tf, "text", S("<b>x</b>")) + Get(tf, "htmlText") + t, "<b>x</b>"},
              {Get(tf, "html") + t, "false"},
              {Put(tf, "html", "push true\n") + Put(tf, "htmlText", S("<b>a&amp;b</b>&lt;&#33;")) + Get(tf, "text") + t,
               "a&b<!"},
              {Put(tf, "html", "push true\n") + Put(tf, "htmlText", S("<p>one</p><p>two</p>")) + Get(tf, "text") + t,
               "one\rtwo"},
              {Put(tf, "html", "push true\n") + Put(tf, "htmlText", S("<b>x</b>")) + Get(tf, "htmlText") + t,
               "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\"><B>x</B></FONT></P>"},
              {Get(tf, "variable") + t, "null"},
              {Get(tf, "autoSize") + t, "none"},
              {Put(tf, "autoSize", "push true\n") + Get(tf, "autoSize") + t, "left"},
              {Put(tf, "autoSize", S("center")) + Get(tf, "autoSize") + t, "center"},
              {Put(tf, "autoSize", S("bogus")) + Get(tf, "autoSize") + t, "none"},
              {Get(tf, "textColor") + t, "0"},
              {Put(tf, "textColor", N("16711680")) + Get(tf, "textColor") + t, "16711680"},
              {Get(tf, "border") + t, "false"},
              {Put(tf, "border", "push true\n") + Get(tf, "border") + t, "true"},
              {Get(tf, "borderColor") + t, "0"},
              {Get(tf, "background") + t, "false"},
              {Get(tf, "backgroundColor") + t, "16777215"},
              {Get(tf, "multiline") + t, "false"},
              {Get(tf, "wordWrap") + t, "false"},
              {Get(tf, "selectable") + t, "true"},
              {Get(tf, "type") + t, "dynamic"},
              {Put(tf, "type", S("input")) + Get(tf, "type") + t, "input"},
              {Get(tf, "maxChars") + t, "null"},
              {Put(tf, "maxChars", N("5")) + Get(tf, "maxChars") + t, "5"},
              {Get(tf, "embedFonts") + t, "false"},
              {Get(tf, "textWidth") + t, "0"},
              {Put(tf, "text", S("Hello")) + Get(tf, "textWidth") + N("20") + "greater\n" + t, "true"},
              {Put(tf, "text", S("Hello")) + Get(tf, "textHeight") + N("10") + "greater\n" + t, "true"},
              {Put(tf, "_x", N("55")) + Get(tf, "_x") + t, "55"},
              {Put(tf, "_width", N("40")) + Get(tf, "_width") + t, "40"},
              {Put(tf, "_xscale", N("200")) + Get(tf, "_width") + t, "200"},
              {Get(tf, "_parent") + t, "_level0"},
              {CallOn(tf, "getDepth") + t, "1"},
              {Put(tf, "text", S("abcd")) + CallOn(tf, "replaceText", {N("1"), N("3"), S("XYZ")}) +
                   Get(tf, "text") + t,
               "aXYZd"},
              {CallOn(tf, "removeTextField") + "pop\n" + Get(tf, "text") + "typeof\n" + t, "undefined"},
              {CallOn(tf, "removeTextField") + "pop\n" + Get(tf, "_x") + "typeof\n" + t, "undefined"},
          },
          kMakeField);
}

TEST(SwfTextField, TextFormats)
{
    const std::string tf = kField, fmt = Var("fmt");
    const std::string t = "trace\n";
    const std::string abcd = kMakeField + Put(tf, "text", S("abcd"));
    CheckTraces({
              {MakeFormat({}) + Get(fmt, "font") + t, "null"},
              {MakeFormat({}) + Get(fmt, "size") + t, "null"},
              {MakeFormat({}) + Get(fmt, "leading") + t, "null"},
              {MakeFormat({S("Arial"), N("20"), N("255"), "push true\n"}) + Get(fmt, "font") + t, "Arial"},
              {MakeFormat({S("Arial"), N("20"), N("255"), "push true\n"}) + Get(fmt, "color") + t, "255"},
              {MakeFormat({S("Arial"), N("20"), N("255"), "push true\n"}) + Get(fmt, "bold") + t, "true"},
              {MakeFormat({S("Arial"), N("20"), N("255"), "push true\n"}) + Get(fmt, "italic") + t, "null"},
              // The field's own format.
              {CallOn(tf, "getTextFormat") + S("size") + "getMember\n" + t, "12"},
              {CallOn(tf, "getTextFormat") + S("font") + "getMember\n" + t, "Times New Roman"},
              {CallOn(tf, "getTextFormat") + S("align") + "getMember\n" + t, "left"},
              {CallOn(tf, "getTextFormat") + S("bold") + "getMember\n" + t, "false"},
              {CallOn(tf, "getTextFormat") + S("indent") + "getMember\n" + t, "0"},
              // The whole text, a range, one character.
              {MakeFormat({S("Arial"), N("20")}) + CallOn(tf, "setTextFormat", {fmt}) +
                   CallOn(tf, "getTextFormat") + S("size") + "getMember\n" + t,
               "20"},
              {MakeFormat({}) + Put(fmt, "bold", "push true\n") +
                   CallOn(tf, "setTextFormat", {N("1"), N("3"), fmt}) + "pop\n" +
                   CallOn(tf, "getTextFormat", {N("1"), N("3")}) + S("bold") + "getMember\n" + t,
               "true"},
              {MakeFormat({}) + Put(fmt, "bold", "push true\n") +
                   CallOn(tf, "setTextFormat", {N("1"), N("3"), fmt}) + "pop\n" +
                   CallOn(tf, "getTextFormat", {N("3")}) + S("bold") + "getMember\n" + t,
               "false"},
              {MakeFormat({}) + Put(fmt, "bold", "push true\n") +
                   CallOn(tf, "setTextFormat", {N("1"), N("3"), fmt}) + "pop\n" + CallOn(tf, "getTextFormat") +
                   S("bold") + "getMember\n" + t,
               "null"},
              {MakeFormat({}) + Put(fmt, "color", N("65280")) + CallOn(tf, "setTextFormat", {N("0"), fmt}) +
                   "pop\n" + CallOn(tf, "getTextFormat", {N("0")}) + S("color") + "getMember\n" + t,
               "65280"},
              {MakeFormat({}) + Put(fmt, "align", S("center")) + Put(fmt, "indent", N("7")) +
                   CallOn(tf, "setTextFormat", {N("2"), N("3"), fmt}) + "pop\n" +
                   CallOn(tf, "getTextFormat", {N("0"), N("1")}) + S("align") + "getMember\n" + t,
               "center"},
              // Text set from now on.
              {MakeFormat({S("_sans"), N("30")}) + CallOn(tf, "setNewTextFormat", {fmt}) + "pop\n" +
                   CallOn(tf, "getTextFormat") + S("size") + "getMember\n" + t,
               "12"},
              {MakeFormat({S("_sans"), N("30")}) + CallOn(tf, "setNewTextFormat", {fmt}) + "pop\n" +
                   Put(tf, "text", S("new")) + CallOn(tf, "getTextFormat") + S("size") + "getMember\n" + t,
               "30"},
              {MakeFormat({S("_sans")}) + CallOn(tf, "setNewTextFormat", {fmt}) + "pop\n" +
                   CallOn(tf, "getNewTextFormat") + S("font") + "getMember\n" + t,
               "_sans"},
              {MakeFormat({S("_sans"), N("20")}) + CallOn(fmt, "getTextExtent", {S("Hello")}) +
                   S("width") + "getMember\n" + N("30") + "greater\n" + t,
               "true"},
          },
          abcd);
}

TEST(SwfTextField, SizesAndParagraphMeasuresAreRoundedToWholePixelsTiesToEven)
{
    // What a field keeps of a format it is given, read back through
    // getTextFormat: the nearest whole pixel, a half going to the even one.
    const std::string tf = kField, fmt = Var("fmt");
    const auto keptOf = [&](const std::string& property, const std::string& value) {
        return MakeFormat({}) + Put(fmt, property, N(value)) + CallOn(tf, "setTextFormat", {fmt}) + "pop\n" +
               CallOn(tf, "getTextFormat") + S(property) + "getMember\ntrace\n";
    };
    const auto fromHtml = [&](const std::string& markup, const std::string& property) {
        return Put(tf, "html", "push true\n") + Put(tf, "htmlText", S(markup)) + CallOn(tf, "getTextFormat") +
               S(property) + "getMember\ntrace\n";
    };
    CheckTraces({
                    {keptOf("indent", "0.5"), "0"},
                    {keptOf("indent", "0.6"), "1"},
                    {keptOf("indent", "1.5"), "2"},
                    {keptOf("indent", "2.5"), "2"},
                    {keptOf("indent", "1638.35"), "1638"},
                    {keptOf("leftMargin", "7.9"), "8"},
                    {keptOf("rightMargin", "0.5"), "0"},
                    {keptOf("leading", "-2.5"), "-2"},
                    {keptOf("leading", "-0.6"), "-1"},
                    {keptOf("blockIndent", "3.5"), "4"},
                    {keptOf("size", "12.7"), "13"},
                    {keptOf("size", "12.5"), "12"},
                    {fromHtml("<textformat indent='5.5'>ab</textformat>", "indent"), "6"},
                    {fromHtml("<textformat leftmargin='2.25'>ab</textformat>", "leftMargin"), "2"},
                    {fromHtml("<textformat rightmargin='0.6'>ab</textformat>", "rightMargin"), "1"},
                    {fromHtml("<font size='14.5'>ab</font>", "size"), "14"},
                },
                kMakeField + Put(tf, "text", S("abcd")));
}

// Font 1 is a device font; field 2 (text "start", variable "score") is
// placed as "a" at depth 1 and as "b" at depth 2 (variable "other").
Bytes TwoFieldMovie(const std::vector<std::string>& frameScripts)
{
    MovieWriter w(200, 100, 10);
    w.Add(DeviceFontTag(1, "_sans"));
    EditText e;
    e.x0 = 0;
    e.y0 = 0;
    e.x1 = 1800;
    e.y1 = 600;
    e.height = 300;
    e.text = "start";
    e.variable = "score";
    w.Add(e.Encode());
    e.id = 3;
    e.variable = "other";
    w.Add(e.Encode());
    Place a;
    a.character = 2;
    a.depth = 1;
    a.name = "a";
    w.PlaceObject2(a);
    Place b;
    b.character = 3;
    b.depth = 2;
    b.name = "b";
    b.hasMatrix = true;
    b.matrix = Mat::Move(2000, 0);
    w.PlaceObject2(b);
    for (const std::string& script : frameScripts) {
        DoAction(w, Assembler::Build(script));
        w.ShowFrame();
    }
    return w.File();
}

TEST(SwfTextField, TimelineFieldsHaveTheirOwnTextAndVariables)
{
    const std::string t = "trace\n";
    TraceRecorder r;
    const Bytes file = TwoFieldMovie({
        // The variables take the fields' first text; a field found by name changes alone.
        Var("score") + t + Var("other") + t + Get(Var("a"), "variable") + t + Put(Var("a"), "text", S("one")) +
            Get(Var("a"), "text") + t + Get(Var("b"), "text") + t + Var("score") + t +
            S("other") + N("42") + "setVariable\n",
        // A variable set by the script shows in its field only, from the next frame on.
        Get(Var("b"), "text") + t + Get(Var("a"), "text") + t,
    });
    ASSERT_TRUE(r.player.Load(file.data(), file.size()));
    r.player.Advance(0.1);
    EXPECT_EQ(r.traces, (std::vector<std::string>{"start", "start", "score", "one", "start", "one", "42", "one"}));
}

TEST(SwfTextField, AnHtmlFieldsVariableHoldsMarkup)
{
    const std::string tf = kField, t = "trace\n";
    MovieWriter w(100, 100, 10);
    DoAction(w, Assembler::Build(kMakeField + Put(tf, "html", "push true\n") + Put(tf, "variable", S("v")) +
                                 S("v") + S("<b>bold</b> &amp; plain") + "setVariable\n"));
    w.ShowFrame();
    DoAction(w, Assembler::Build(Get(tf, "text") + t + CallOn(tf, "getTextFormat", {N("0"), N("1")}) +
                                 S("bold") + "getMember\n" + t + Put(tf, "htmlText", S("<i>it</i>")) +
                                 Var("v") + t + "stop\n"));
    w.ShowFrame();
    TraceRecorder r;
    const Bytes file = w.File();
    ASSERT_TRUE(r.player.Load(file.data(), file.size()));
    r.player.Advance(0.1);
    ASSERT_EQ(r.traces.size(), 3u);
    EXPECT_EQ(r.traces[0], "bold & plain");
    EXPECT_EQ(r.traces[1], "true");
    EXPECT_NE(r.traces[2].find("<I>it</I>"), std::string::npos) << r.traces[2];
}

TEST(SwfTextField, ABoundVariableRedrawsItsField)
{
    TraceRecorder r;
    const Bytes file = TwoFieldMovie({"", S("score") + S("MMMMMMMM") + "setVariable\n", "stop\n"});
    ASSERT_TRUE(r.player.Load(file.data(), file.size()));
    const Ink before = InkOf(Draw(r.player, 200, 100), 0, 0, 100, 100);
    EXPECT_FALSE(r.player.NeedsRedraw());
    r.player.Advance(0.1);
    EXPECT_TRUE(r.player.NeedsRedraw());
    const Frame after = Draw(r.player, 200, 100);
    EXPECT_GT(InkOf(after, 0, 0, 100, 100).Width(), before.Width() + 20) << "the longer text";
    EXPECT_EQ(InkOf(after, 100, 0, 200, 100).count, InkOf(Draw(r.player, 200, 100), 100, 0, 200, 100).count);
}

TEST(SwfTextField, ScriptFieldsDrawTheirTextFormatAndFrame)
{
    const std::string tf = kField;
    const std::string script =
        kMakeField + Put(tf, "text", S("MMMM")) + Put(tf, "border", "push true\n") +
        Put(tf, "borderColor", N("255")) + MakeFormat({S("_sans"), N("20"), N("16711680")}) +
        CallOn(tf, "setTextFormat", {Var("fmt")}) + "pop\n";
    TraceRecorder r;
    const Bytes file = ScriptFile(script);
    ASSERT_TRUE(r.player.Load(file.data(), file.size()));
    const Frame f = Draw(r.player);
    EXPECT_EQ(f.At(10, 20), Argb(255, 0, 0, 255)) << "the frame's corner at (10, 20)";
    EXPECT_EQ(f.At(10, 49), Argb(255, 0, 0, 255)) << "its bottom corner";
    EXPECT_EQ(f.At(95, 20), Argb(255, 0, 0, 255)) << "its top";
    EXPECT_EQ(f.At(60, 48), kClear) << "no background";
    const Ink red = InkOf(f, 11, 21, 109, 49, [](uint32_t p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60; });
    EXPECT_GT(red.count, 50);
    EXPECT_GE(red.left, 12);
    EXPECT_LE(red.left, 16);
}

TEST(SwfTextField, AutoSizeFitsTheText)
{
    const std::string tf = kField, t = "trace\n";
    const std::string setup = kMakeField + Put(tf, "text", S("Hi")) + Put(tf, "autoSize", S("left"));
    const auto widths = [&](const std::string& mode) {
        const std::vector<std::string> lines =
            Traces(kMakeField + Put(tf, "text", S("Hello")) + Put(tf, "autoSize", S(mode)) + Get(tf, "_width") +
                   t + Get(tf, "textWidth") + t + Get(tf, "_x") + t + Get(tf, "_height") + t);
        return lines;
    };
    const std::vector<std::string> left = widths("left");
    ASSERT_EQ(left.size(), 4u);
    EXPECT_NEAR(std::stod(left[0]), std::stod(left[1]) + 4, 1.5);
    EXPECT_EQ(left[2], "10");
    EXPECT_LT(std::stod(left[3]), 30);
    const std::vector<std::string> none = widths("none");
    EXPECT_EQ(none[0], "100");
}

} // namespace
