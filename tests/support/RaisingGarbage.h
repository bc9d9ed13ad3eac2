#pragma once
// A script that leaves 3000 pieces of garbage whose finalizers raise
// "finalizer raised", counting their runs in the global finalizerRuns, and
// sets the collector to run a full cycle per step once restarted. It leaves
// the collector stopped: the test lets it step where it wants the first
// allocation to fall.

namespace raising_garbage {

inline const char kScript[] = R"(
finalizerRuns = 0
local function RaiseFromFinalizer()
    finalizerRuns = finalizerRuns + 1
    error("finalizer raised")
end
local kept = {}
for i = 1, 3000 do
    local proxy = newproxy(true)
    getmetatable(proxy).__gc = RaiseFromFinalizer
    kept[i] = proxy
end
kept = nil
collectgarbage("setpause", 100)
collectgarbage("setstepmul", 100000)
-- Until the test lets it step: it would otherwise step as this chunk returns.
collectgarbage("stop")
)";

}  // namespace raising_garbage
