#pragma once
// Scripts written with the assembler, run as a movie's first frame, and
// the lines they trace.

#include <string>
#include <vector>

#include "swf/Player.h"
#include "tests/swf/SwfTestSupport.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace swftest {

struct TraceRecorder {
    std::vector<std::string> traces;
    std::vector<std::string> log;
    swf::Player player{[this](const std::string& line) { log.push_back(line); }};
    TraceRecorder()
    {
        player.SetTraceHandler([this](const std::string& text) { traces.push_back(text); });
    }
    bool Logged(const std::string& part) const
    {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// A one-frame movie of `version` whose frame runs `script`.
inline Bytes ScriptFile(const std::string& script, int version = 10, int frames = 1)
{
    MovieWriter w(100, 100, 10, version);
    DoAction(w, Assembler::Build(script));
    for (int i = 0; i < frames; ++i)
        w.ShowFrame();
    return w.File();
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

} // namespace swftest
