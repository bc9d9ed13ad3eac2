// The game's CPU time for one frame of a movie whose frames raise
// FSCommands in a loop, heard by a script listener that writes a log row
// for each, as the sample's emblem listener does: the player's step, the
// commands handed to the script and the rows. Arg: commands a frame
// raises (0: without end, until the step's time limit stops the loop).
// worst_cpu_s is the longest frame's CPU time; rows counts the log's rows
// over the run.
// GCC's optimiser takes the action writer's copy of an empty list for a
// read past its end (a false report in this small file).
#pragma GCC diagnostic ignored "-Wstringop-overread"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/FlashPlayer.h"
#include "src/Base/GameScriptRegistrations.h"
#include "tests/support/TempDir.h"
#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfAssembler.h"

namespace {

using namespace swftest;

// Two frames of 12 a second, each raising `commands` FSCommands (0: until stopped).
Bytes CommandLoop(int commands)
{
    const std::string more = commands > 0 ? "push \"i\"; getVariable; push " + std::to_string(commands) +
                                                "; less2; not; if end\n"
                                          : "";
    const Asm raise = Assembler::Build("push \"i\", 0; setVariable\nloop: " + more +
                                       "push \"FSCommand:emblem\", \"pressed\"; geturl2\n"
                                       "push \"i\", \"i\"; getVariable; increment; setVariable\n"
                                       "jump loop\nend:\n");
    MovieWriter w(160, 160, 12, 8);
    for (int frame = 0; frame < 2; ++frame) {
        DoAction(w, raise);
        w.ShowFrame();
    }
    return w.File();
}

// Hands each command to the script object's FSCommand method, as the Flash
// entity's script listener does.
class ScriptListener : public TIRQFramework::CFlashListener
{
public:
    explicit ScriptListener(const luabind::object& object) : m_object(object) {}
    void MovieFinished() override {}
    void FSCommand(const std::string& command, const std::string& args) override
    {
        Norvane::CallScriptMethod(m_object, "FSCommand", command, args);
    }

private:
    luabind::object m_object;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void CommandLoopFrame(benchmark::State& state)
{
    TempDir folder;
    const std::string logPath = folder.Path() + "/Log.html";
    CLog::Instance().Open(logPath);
    const std::string moviePath = folder.Path() + "/commands.swf";
    const Bytes movie = CommandLoop(static_cast<int>(state.range(0)));
    std::ofstream(moviePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));

    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    static const bool registered = (Norvane::RegisterGameManagerBindings(), true);  // Log, once a process
    (void)registered;
    scripts->DoString("benchListener = { FSCommand = function(self, command, value)"
                      " Log('emblem: ' .. command .. ' ' .. value) end }");
    ScriptListener listener(luabind::globals(scripts->GetState())["benchListener"]);
    TIRQFramework::CFlashPlayer player(&listener);
    if (!player.Load(moviePath.c_str(), 160, 160)) {
        state.SkipWithError("the movie did not load");
        return;
    }
    double worstCpu = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        player.Advance(1.0f / 12);
        worstCpu = std::max(worstCpu, ThreadCpuSeconds() - start);
    }
    state.counters["worst_cpu_s"] = worstCpu;
    std::ifstream log(logPath);
    size_t rows = 0;
    for (std::string line; std::getline(log, line);)
        rows += line.find("<TR>") == 0;
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(CommandLoopFrame)->Arg(250000)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
