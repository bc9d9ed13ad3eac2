// Plays the sample game from a tour file without a person: the game starts
// as the program `game` starts it, then every frame runs on a stepped clock
// (a fixed frame time) after the tour's input for that frame has been queued
// as SDL events, which the platform layer takes like a mouse's and a
// keyboard's. Snapshots of chosen frames are saved as PNG files. Each step
// writes the row "Tour step N: <step>" to both logs and to standard output.
//
// Usage (from a folder holding the game's app.ini and data):
//   sample_tour <tour file> <snapshot folder> [frame milliseconds, default 16]
// The game starts as `game` starts it (GameStart.h), with its checks, its
// messages and its codes. Every failure says why on standard error.
// Exit code:
//   0 every step ran and the game log holds no Error row;
//   1 the game cannot start (no data folder, scripts without a start
//     function, a display too small or in portrait, a data folder another
//     game holds), as for `game`;
//   2 the tour cannot be read (before the game starts), or no display can
//     show the game's window, as for `game`;
//   3 a step failed or the game ended before every step had run (the first
//     step not run is named), or no window with a drawing device can be
//     made, as for `game`;
//   4 the game log holds an Error row (the first one is named).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "Norvane/Core/Log/Log.h"
#include "src/Base/GameStart.h"
#include "host/FileSystem.h"
#include "tools/sampletour/TourRunner.h"

namespace fs = std::filesystem;
using tour::TourRunner;

namespace {

// A row of the game log as plain text: its mark-up left out and the
// entities HtmlEscape made turned back.
std::string PlainLogText(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag)
            text += c == '\n' || c == '\t' ? ' ' : c;
    }
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& entity : entities)
        for (std::string::size_type at = text.find(entity.first); at != std::string::npos;
             at = text.find(entity.first, at + 1))
            text.replace(at, std::string(entity.first).size(), entity.second);
    return text;
}

}  // namespace


int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: sample_tour <tour file> <snapshot folder> [frame milliseconds]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "sample_tour: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream source;
    source << file.rdbuf();
    const tour::ParseResult tourSteps = tour::ParseTour(source.str());
    if (!tourSteps.error.empty()) {
        std::fprintf(stderr, "sample_tour: %s: %s\n", argv[1], tourSteps.error.c_str());
        return 2;
    }
    const int frameMs = argc == 4 ? std::atoi(argv[3]) : 16;
    if (frameMs <= 0 || frameMs > 200) {
        std::fprintf(stderr, "sample_tour: the frame time is 1 to 200 milliseconds\n");
        return 2;
    }
    const fs::path shots = fs::absolute(argv[2]);

    std::optional<GameApp> app;
    const int start = StartGame(app);
    if (start != kGameStarted)
        return start;
    bool played = false;
    {
        TourRunner runner(*app, shots, frameMs);
        played = runner.Run(tourSteps.steps);
        if (!runner.GameEnded()) {
            TourRunner::Report("Tour: the tour is over; the game ends");
            app->PerformExit();
            runner.Frame();
        }
        if (!played) {
            TourRunner::ReportFailure("Tour ended with a failed step.");
            return 3;
        }
        // A script that fails every frame still lets every step run; the
        // tour has not passed while its log reports an error.
        std::string error;
        if (CLog::Instance().FirstError(error)) {
            TourRunner::ReportFailure("Tour failed: the game log holds an Error row: " + PlainLogText(error));
            TourRunner::ReportFailure("Tour ended with an error in the game log: " +
                                      host::MapWindowsPath(CLog::Instance().PagePath()));
            return 4;
        }
        TourRunner::Report("Tour ended.");
    }
    return 0;
}
