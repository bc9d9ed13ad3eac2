// Plays the sample game from a tour file without a person: the game starts
// as the program `game` starts it, then every frame runs on a stepped clock
// (a fixed frame time) after the tour's input for that frame has been queued
// as SDL events, which the platform layer takes like a mouse's and a
// keyboard's. Snapshots of chosen frames are saved as PNG files. Each step
// writes the row "Tour step N: <step>" to both logs and to standard output.
//
// Usage (from a folder holding the game's app.ini and data):
//   sample_tour <tour file> <snapshot folder> [frame milliseconds, default 16]
// Exit code: 0 when every step ran and the game log holds no Error row,
// 1 when the game did not start, 2 for a tour that cannot be read, 3 when a
// step failed or the game ended before every step had run, 4 when the game
// log holds an Error row (the first one is named).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "Norvane/Core/Log/Log.h"
#include "src/Base/GameApp.h"
#include "src/Base/DataFolderCheck.h"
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

    if (!CheckDataFolder())
        return 1;
    GameApp app;
    if (!app.GameApp::Initiate() || app.StartFunctionMissing())
        return 1;
    bool played = false;
    {
        TourRunner runner(app, shots, frameMs);
        played = runner.Run(tourSteps.steps);
        if (!runner.GameEnded()) {
            TourRunner::Report("Tour: the tour is over; the game ends");
            app.PerformExit();
            runner.Frame();
        }
        if (!played) {
            TourRunner::Report("Tour ended with a failed step.");
            return 3;
        }
        // A script that fails every frame still lets every step run; the
        // tour has not passed while its log reports an error.
        std::string error;
        if (CLog::Instance().FirstError(error)) {
            TourRunner::Report("Tour failed: the game log holds an Error row: " + PlainLogText(error));
            TourRunner::Report("Tour ended with an error in the game log: " +
                               host::MapWindowsPath(CLog::Instance().PagePath()));
            return 4;
        }
        TourRunner::Report("Tour ended.");
    }
    return 0;
}
