#pragma once
// Scripts written with the assembler, run as a movie's first frame, and
// the lines they trace.

#include <functional>
#include <string>
#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfTestSupport.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace swftest {

struct TraceRecorder {
    std::vector<std::string> traces;
    std::vector<std::string> log;
    TestPlayer player{[this](const std::string& line) { log.push_back(line); }};
    TraceRecorder()
    {
        player.SetTraceHandler([this](const std::string& text) { traces.push_back(text); });
    }
    bool Logged(const std::string& part) const { return CountLines(log, part) > 0; }
};

// A button "btn" covering (20..60) pixels on a 100 x 100 stage; the first
// frame runs `script`, the second removes the button and runs `later`.
inline Bytes NamedButtonMovie(const std::string& script, const std::string& later = "")
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    DefineButton2(w, 10, {{1 | 2 | 4 | 8, 1, 1, Mat()}}, {});
    Place p;
    p.character = 10;
    p.name = "btn";
    w.PlaceObject2(p);
    DoAction(w, Assembler::Build(script + "\nstop"));
    w.ShowFrame();
    w.Remove(1);
    DoAction(w, Assembler::Build(later + "\nstop"));
    w.ShowFrame();
    return w.File();
}

// A movie of `version` and `frames` frames whose first frame runs `script`.
inline Bytes ScriptFile(const Asm& script, int version = 10, int frames = 1)
{
    MovieWriter w(100, 100, 10, version);
    DoAction(w, script);
    for (int i = 0; i < frames; ++i)
        w.ShowFrame();
    return w.File();
}
inline Bytes ScriptFile(const std::string& script, int version = 10, int frames = 1)
{
    return ScriptFile(Assembler::Build(script), version, frames);
}

// The lines the script traces when its movie loads.
inline std::vector<std::string> Traces(const std::string& script, int version = 10)
{
    TraceRecorder r;
    const Bytes file = ScriptFile(script, version);
    EXPECT_TRUE(r.player.Load(file.data(), file.size()));
    return r.traces;
}

// Assembler text for `object.method(args...)`, each argument a fragment
// that pushes one value.
inline std::string CallOn(const std::string& object, const std::string& method, const std::vector<std::string>& args = {})
{
    std::string s;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        s += *it + "\n";
    s += "push " + std::to_string(args.size()) + "\n" + object + "\npush \"" + method + "\"\ncallMethod\n";
    return s;
}

inline std::string Var(const std::string& name) { return "push \"" + name + "\"\ngetVariable\n"; }
// Fragments that push a string, a number (as the assembler writes it).
inline std::string S(const std::string& s) { return "push \"" + s + "\"\n"; }
inline std::string N(const std::string& n) { return "push " + n + "\n"; }
// object.name
inline std::string Get(const std::string& object, const std::string& name) { return object + S(name) + "getMember\n"; }

// A script that traces one line, and that line.
struct TraceCase {
    std::string script;
    std::string expected;
};

// Each case, after `setup`, run in a movie of its own that `movie` makes.
inline void CheckTraces(const std::vector<TraceCase>& cases, const std::string& setup = "",
                        const std::function<Bytes(const std::string&)>& movie = [](const std::string& script) {
                            return ScriptFile(script);
                        })
{
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.script);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, movie(setup + c.script)));
        EXPECT_EQ(r.traces, std::vector<std::string>{c.expected});
    }
}

} // namespace swftest
