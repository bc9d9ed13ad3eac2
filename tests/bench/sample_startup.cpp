// The sample game's start-up time and frame rate on the offscreen driver at
// 1024 x 768:
//   - from process start (the moment the process is spawned) to the first
//     frame the sample presents, over several runs;
//   - frames per second of the menu (with its Flash emblem) and of level A
//     while found objects fly to the panel with their particle tails and the
//     hint's sparkles circle, each frame updated and drawn as the game does.
// Each measurement runs in a child process of this program (the game is
// one per process), started in a run folder beside the sample's data.
//
// Usage: bench_sample_startup [start-up runs, default 10]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "src/Base/GameApp.h"
#include "support/ChildProcess.h"
#include "tools/sampletour/TourRunner.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The way to level A: a player, the menu's Play, the loading screen's key,
// then four finds and a hint so that flights, tails and sparkles run.
const char* const kToLevelA = R"(
until 2000 Sample.screenName == "players" or Sample.screenName == "menu"
when Sample.screenName == "players"
    click 512 158
    type Bench
    click 412 640
    wait 5
    click 612 640
end
until 600 Sample.screenName == "menu"
wait 30
)";

const char* const kLevelA = R"(
click 512 300
when CreateLoadScreen ~= nil
    until 300 Sample.screenName == "loading"
    wait 200
    key Space
end
until 600 Sample.screenName == "LevelA"
wait 20
click 300 560
click 180 420
click 640 330
click 860 560
click 70 712
wait 20
)";

// Frames per second over a number of frames of the stepped game.
double MeasureFps(tour::TourRunner& runner, int frames)
{
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        runner.Frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return frames / seconds;
}

bool PlayText(tour::TourRunner& runner, const char* text)
{
    const tour::ParseResult steps = tour::ParseTour(text);
    return steps.error.empty() && runner.Run(steps.steps);
}

// The child: writes its measurements, one "name value" a line, to the file.
int Child(const std::string& what, const std::string& resultFile)
{
    std::ofstream out(resultFile);
    // The tour's rows would only fill the bench's output.
    std::cout.setstate(std::ios::failbit);
    GameApp app;
    if (!app.GameApp::Initiate())
        return 1;
    {
        tour::TourRunner runner(app, fs::current_path() / "shots", 16);
        runner.Frame();
        out << "first-frame-ns " << NowNs() << "\n";
        if (what == "frames") {
            if (PlayText(runner, kToLevelA))
                out << "menu-fps " << MeasureFps(runner, 240) << "\n";
            if (tour::TourRunner::Holds("Sample.LevelsAvailable()") && PlayText(runner, kLevelA) &&
                tour::TourRunner::Holds("Sample.screenName == 'LevelA'"))
                out << "level-a-fps " << MeasureFps(runner, 120) << "\n";
        }
        app.PerformExit();
        runner.Frame();
    }
    return 0;
}

std::vector<std::pair<std::string, double>> ReadResults(const fs::path& file)
{
    std::vector<std::pair<std::string, double>> results;
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value)
        results.push_back({name, value});
    return results;
}

double Find(const std::vector<std::pair<std::string, double>>& results, const std::string& name, double otherwise)
{
    for (const auto& result : results)
        if (result.first == name)
            return result.second;
    return otherwise;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    const fs::path root = fs::temp_directory_path() / ("bench_sample_" + std::to_string(getpid()));
    const fs::path run = root / "run";
    fs::create_directories(run);
    fs::create_directory_symlink(fs::path(SAMPLE_FOLDER) / "data", run / "data");
    fs::copy_file(fs::path(SAMPLE_FOLDER) / "app.ini", run / "app.ini");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("GAME_DISPLAY_OVERRIDE", "1600x1200", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data-home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config-home").c_str(), 1);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path resultFile = root / "result.txt";

    std::vector<double> startups;
    for (int i = 0; i < runs; ++i) {
        const long long spawned = NowNs();
        if (RunProgram(self, run.string(), {}, "/dev/null", {"--child", "startup", resultFile.string()}) != 0) {
            std::fprintf(stderr, "bench_sample_startup: the game did not start\n");
            return 1;
        }
        const double first = Find(ReadResults(resultFile), "first-frame-ns", 0);
        startups.push_back((first - double(spawned)) / 1e6);
    }
    std::sort(startups.begin(), startups.end());
    std::printf("sample start-up to the first presented frame: median %.1f ms, fastest %.1f ms, slowest %.1f ms "
                "(%d runs)\n",
                startups[startups.size() / 2], startups.front(), startups.back(), runs);

    RunProgram(self, run.string(), {}, "/dev/null", {"--child", "frames", resultFile.string()});
    const auto frames = ReadResults(resultFile);
    const double menu = Find(frames, "menu-fps", -1), levelA = Find(frames, "level-a-fps", -1);
    if (menu > 0)
        std::printf("menu with the Flash emblem: %.0f frames per second\n", menu);
    if (levelA > 0)
        std::printf("level A with flights, particle tails and the hint: %.0f frames per second\n", levelA);
    else
        std::printf("level A: not available in this build\n");
    fs::remove_all(root);
    return 0;
}
