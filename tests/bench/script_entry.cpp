// Entries into the script host happen many times a frame: each one first runs
// the deferred-call queue, which must cost next to nothing when it is empty.
#include "Norvane/Core/Script/DeferredCallQueue.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Norvane;

void EmptyQueueRun(benchmark::State& state)
{
    DeferredCallQueue& queue = DeferredCallQueue::Instance();
    queue.Run();
    for (auto _ : state)
        queue.Run();
}
BENCHMARK(EmptyQueueRun);

void GetState(benchmark::State& state)
{
    CScriptManager* scripts = CScriptManager::Instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(scripts->GetState());
}
BENCHMARK(GetState);

void CallEmptyScriptFunction(benchmark::State& state)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoString("function BenchNothing() end");
    for (auto _ : state)
        scripts->CallFunction("BenchNothing");
}
BENCHMARK(CallEmptyScriptFunction);

void CallTextScriptFunction(benchmark::State& state)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoString("function BenchEcho(text) return text end");
    const std::string text = "a console line";
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScriptFunction<std::string>(scripts, "BenchEcho", text));
}
BENCHMARK(CallTextScriptFunction);

}  // namespace

BENCHMARK_MAIN();
