#pragma once
// A program of the sample started as a player would start it: a copy of the
// program beside a link to the sample's data and the sample's ini file, with
// its user folders in the temporary folder; and the colour checks on the
// pictures it presents.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/Image.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace sample_run {

class Fixture : public ::testing::Test
{
protected:
    // program: the built program, copied into the run folder as name.
    Fixture(const std::filesystem::path& program, const std::string& name)
    {
        namespace fs = std::filesystem;
        fs::create_directories(m_run);
        fs::copy_file(program, m_run / name);
        fs::create_directory_symlink(fs::path(SAMPLE_FOLDER) / "data", m_run / "data");
        fs::copy_file(fs::path(SAMPLE_FOLDER) / "app.ini", m_run / "app.ini");
    }

    // The variables of every run: the offscreen drivers and the user
    // folders below the temporary folder.
    std::map<std::string, std::string> Environment() const
    {
        return {
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"HOME", m_root.Path() + "/home"},
            {"XDG_DATA_HOME", m_root.Path() + "/data-home"},
            {"XDG_CONFIG_HOME", m_root.Path() + "/config-home"},
        };
    }

    std::filesystem::path DataFolder() const
    {
        return std::filesystem::path(m_root.Path()) / "data-home" / "Taldor Game Studios" / "Vantrel Quillmere" /
               "SE";
    }
    std::filesystem::path Stderr() const { return std::filesystem::path(m_root.Path()) / "stderr.txt"; }

    // The variables of a quick run: the program ends itself soon, on the
    // large screen; script, when given, goes into a file of the test's
    // folder that the sample runs first.
    std::map<std::string, std::string> QuickRunVariables(const std::string& script = std::string()) const
    {
        std::map<std::string, std::string> variables = Environment();
        variables["SAMPLE_AUTO_EXIT_SECONDS"] = "0.3";
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        if (!script.empty()) {
            const std::filesystem::path file = std::filesystem::path(m_root.Path()) / "run.lua";
            std::ofstream(file) << script << "\n";
            variables["SAMPLE_EXTRA_SCRIPT"] = file.string();
        }
        return variables;
    }

    // script after a preamble in which Say(text) writes text and ";" to the
    // file said; the file is closed at the end.
    static std::string ScriptSaying(const std::string& script, const std::filesystem::path& said)
    {
        return "local out = io.open('" + said.string() + "', 'w')\n" +
               "local function Say(text) out:write(tostring(text), ';') end\n" + script + "\nout:close()";
    }

    // The program named name in the run folder, ending itself at once on
    // the large screen; a regression that blocks must not hang the test,
    // so the run is ended after a generous while.
    int RunQuickLookBounded(const std::string& name)
    {
        const std::map<std::string, std::string> variables = QuickRunVariables();
        return RunProgram("/usr/bin/timeout", m_run.string(), variables, Stderr().string(),
                          {"--kill-after=10", "180", (m_run / name).string()});
    }

    TempDir m_root;
    std::filesystem::path m_run = std::filesystem::path(m_root.Path()) / "run";
};

struct Rgb {
    int r, g, b;
};

inline Rgb ColourAt(const host::Image& image, int x, int y)
{
    const uint32_t argb = image.At(x, y);
    return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

inline ::testing::AssertionResult Near(Rgb expected, Rgb actual, int tolerance)
{
    if (std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
        std::abs(expected.b - actual.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.r << "," << actual.g << "," << actual.b
                                         << " is not near " << expected.r << "," << expected.g << "," << expected.b;
}

// Pixels of the box whose colour passes the test.
template <class Test>
int CountIn(const host::Image& image, int x0, int y0, int x1, int y1, Test test)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += test(ColourAt(image, x, y)) ? 1 : 0;
    return count;
}

}  // namespace sample_run
