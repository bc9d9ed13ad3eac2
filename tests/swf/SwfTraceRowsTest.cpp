// What a movie writes to the log through its traces and the player's rows
// that quote it: each row cut to length with a mark; so many traces and
// FSCommands a step, the rest told in one row; so many rows of each over
// the movie's life, the rest told in one row when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/LogRow.h"
#include "swf/OutputBound.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

// Assembler text that leaves on the stack `text` doubled `times` times.
std::string DoubledOnStack(const std::string& text, int times)
{
    std::string code = S(text);
    for (int i = 0; i < times; ++i)
        code += "store 0\npush r:0\nadd2\n";
    return code;
}

// Assembler text that runs `body` `times` times.
std::string LoopTimes(const std::string& body, size_t times)
{
    return S("i") + N("0") + "setVariable\nloop: " + Var("i") + N(std::to_string(times)) + "less2\nnot\nif end\n" +
           body + S("i") + Var("i") + "increment\nsetVariable\njump loop\nend: ";
}

// The row's text before the mark, and the mark ends the row.
void ExpectCutRow(const std::string& row, const std::string& kept, size_t length)
{
    ASSERT_GE(row.size(), kept.size());
    EXPECT_EQ(row.substr(0, kept.size()), kept);
    EXPECT_EQ(row.substr(kept.size()), " [... cut, " + std::to_string(length) + " bytes in all]");
}

TEST(SwfTraceRows, ALongTraceIsCutAtAWholeCharacterWithAMark)
{
    // "x" and 32,768 two-byte characters: the row's bound falls inside one.
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile("push \"x\"\n" + DoubledOnStack("\xC3\xA9", 15) + "add2\ntrace\n")));
    ASSERT_EQ(r.traces.size(), 1u);
    std::string kept = "x";
    while (kept.size() + 2 <= swf::kMaxLogRowBytes)
        kept += "\xC3\xA9";
    ExpectCutRow(r.traces[0], kept, 1 + 65536);
    // A trace that fits is whole.
    EXPECT_EQ(Traces(S(std::string(swf::kMaxLogRowBytes, 'y')) + "trace\n"),
              std::vector<std::string>{std::string(swf::kMaxLogRowBytes, 'y')});
}

// What a movie sent: the texts it traced and the FSCommands it raised (by
// their names), in one list.
struct OutputRecorder : TraceRecorder {
    OutputRecorder()
    {
        player.SetFsCommandHandler(
            [this](const std::string& command, const std::string&) { traces.push_back(command); });
    }
};

const struct OutputCase {
    const swf::OutputKind& kind;
    std::string (*send)(const std::string& text); // assembler text sending `text`
} kOutputCases[] = {
    {swf::kTraceOutput, [](const std::string& text) { return S(text) + "trace\n"; }},
    {swf::kFsCommandOutput, [](const std::string& text) { return S("FSCommand:" + text) + S("") + "geturl2\n"; }},
};

// The number a row tells after `before`.
size_t CountIn(const std::string& row, const std::string& before)
{
    const size_t at = row.find(before);
    return at == std::string::npos ? 0 : std::stoul(row.substr(at + before.size()));
}

TEST(SwfTraceRows, AStepSendsSoManyAndOneRowForTheRest)
{
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(c.kind.name);
        // Frame 1 sends 5 more than a step does; frame 2 one.
        MovieWriter w(100, 100, 10, 8);
        DoAction(w, Assembler::Build(LoopTimes(c.send("t"), c.kind.perStep + 5)));
        w.ShowFrame();
        DoAction(w, Assembler::Build(c.send("again") + "stop\n"));
        w.ShowFrame();
        OutputRecorder r;
        ASSERT_TRUE(Load(r.player, w.File()));
        EXPECT_EQ(r.traces, std::vector<std::string>(c.kind.perStep, "t"));
        EXPECT_EQ(CountLines(r.log, std::string("5 more ") + c.kind.name + " of one step were left out"), 1u);
        // The next step sends again, and tells of none left out.
        r.player.Advance(0.1);
        ASSERT_EQ(r.traces.size(), c.kind.perStep + 1);
        EXPECT_EQ(r.traces.back(), "again");
        EXPECT_EQ(CountLines(r.log, "left out"), 1u);
    }
}

// A movie sending too much every frame writes so many rows of it over its
// life, however long it plays: then one row says so, and one more counts
// the rest when the movie goes. A movie loaded next starts afresh.
TEST(SwfTraceRows, AMovieWritesSoManyRowsOverItsLife)
{
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(c.kind.name);
        const std::string name = c.kind.name;
        // Each of two frames sends 5 more than a step does.
        MovieWriter w(100, 100, 10, 8);
        for (int frame = 0; frame < 2; ++frame) {
            DoAction(w, Assembler::Build(LoopTimes(c.send("t"), c.kind.perStep + 5)));
            w.ShowFrame();
        }
        // Steps enough to spend the rows, and some more.
        const size_t rowsPerStep = (c.kind.eachIsRow ? c.kind.perStep : 0) + 1;
        const size_t steps = swf::kMaxRowsPerMovie / rowsPerStep + 5;
        OutputRecorder r;
        ASSERT_TRUE(Load(r.player, w.File()));
        for (size_t step = 1; step < steps; ++step)
            r.player.Advance(0.1);
        const size_t stepRows = CountLines(r.log, "5 more " + name + " of one step were left out");
        const size_t sentRows = c.kind.eachIsRow ? r.traces.size() : 0;
        EXPECT_EQ(sentRows + stepRows, swf::kMaxRowsPerMovie);
        EXPECT_EQ(CountLines(r.log, "rows of " + name), 1u);
        if (!c.kind.eachIsRow)
            EXPECT_EQ(r.traces.size(), steps * c.kind.perStep) << "what is no row is sent on";
        r.player.Unload();
        ASSERT_EQ(CountLines(r.log, "of the movie were left out"), 1u);
        size_t told = 0;
        for (const std::string& line : r.log)
            if (line.find(" more " + name) != std::string::npos)
                told += CountIn(line, "SWF: ");
        EXPECT_EQ(told, steps * (c.kind.perStep + 5) - r.traces.size()) << "every one left out is told once";

        r.log.clear();
        ASSERT_TRUE(Load(r.player, w.File()));
        EXPECT_EQ(CountLines(r.log, "5 more " + name + " of one step were left out"), 1u);
    }
}

// loadSound(url) and attachMovie(symbol) name what the script gave them.
TEST(SwfTraceRows, ThePlayersRowsQuoteAScriptsTextCut)
{
    std::string ab;
    for (int i = 0; i < 32768; ++i)
        ab += "ab";
    const std::string longText = DoubledOnStack("ab", 15) + "store 1\npop\n";
    const std::string sound = S("s") + N("0") + S("Sound") + "newObject\nsetVariable\n";
    const struct {
        const char* name;
        std::string script;
        std::string row; // the row had it been whole
    } cases[] = {
        {"loadSound", sound + CallOn(Var("s"), "loadSound", {"push r:1", "push false"}) + "pop\n",
         "SWF: a movie asked to load the sound " + ab + "; movies load nothing from outside"},
        {"attachMovie", CallOn(Var("_root"), "attachMovie", {"push r:1", S("n"), N("1")}) + "pop\n",
         "SWF: no symbol " + ab + " to attach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, ScriptFile(longText + c.script)));
        const std::string start = c.row.substr(0, 20);
        ASSERT_EQ(CountLines(r.log, start), 1u);
        for (const std::string& line : r.log)
            if (line.find(start) != std::string::npos)
                ExpectCutRow(line, c.row.substr(0, swf::kMaxLogRowBytes), c.row.size());
    }
}

} // namespace
