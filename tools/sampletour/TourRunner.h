#pragma once
// Plays a tour (TourScript.h) on a started game: every frame runs on a
// stepped clock (a fixed frame time) after the tour's input for that frame
// has been queued as SDL events, which the platform layer takes like a
// mouse's and a keyboard's. Each step writes the row "Tour step N: <step>"
// to both logs and to standard output; snapshots are saved as PNG files.

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "host/Clock.h"
#include "host/Image.h"
#include "host/ImageFormats.h"
#include "platform/PAL_Impl.h"
#include "src/Base/GameApp.h"
#include "tests/support/SdlEvents.h"
#include "tools/pngfile/PngFile.h"
#include "tools/sampletour/TourScript.h"

namespace tour {

namespace fs = std::filesystem;


// Time moves only when the tour lets a frame pass.
class TourClock : public host::Clock
{
public:
    uint32_t Milliseconds() override { return m_now; }
    void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }
    void Advance(uint32_t milliseconds) { m_now += milliseconds; }

private:
    uint32_t m_now = 1000;
};

// The game's own frame and render callbacks, run by the tour's frame
// callback, which always ends the platform layer's loop after one frame.
struct FrameHooks {
    palCallback frame = nullptr;
    palCallback render = nullptr;
    bool quit = false;
};
inline FrameHooks g_hooks;

inline bool TourFrame()
{
    g_hooks.quit = g_hooks.frame() || g_hooks.quit;
    if (g_hooks.render)
        g_hooks.render();
    return true;
}

class TourRunner
{
public:
    TourRunner(GameApp& app, const fs::path& shots, int frameMs)
        : m_pal(static_cast<PAL_Impl*>(app.GetPAL())), m_shots(shots), m_frameMs(frameMs)
    {
        m_pal->UseClock(&m_clock);
        m_pal->Random_Seed(20261213);
        g_hooks.frame = m_pal->System_GetStateFunc(PAL_FRAMEFUNC);
        g_hooks.render = m_pal->System_GetStateFunc(PAL_RENDERFUNC);
        m_pal->System_SetStateFunc(PAL_FRAMEFUNC, &TourFrame);
    }

    ~TourRunner()
    {
        m_pal->System_SetStateFunc(PAL_FRAMEFUNC, g_hooks.frame);
        m_pal->UseClock(nullptr);
    }

    // Runs the steps; false when one failed, or when the game ended (a
    // quit request, a signal) before every step had run: a tour cut short
    // has not shown what it was written to show.
    bool Run(const std::vector<tour::Step>& steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            const tour::Step& step = steps[i];
            const std::string number = std::to_string(i + 1);
            // An "end" only closes its section: nothing of it is left to run.
            if (step.verb == tour::Verb::End)
                continue;
            if (g_hooks.quit) {
                Report("Tour step " + number + ": " + step.text + " (not run: the game has ended)");
                ReportFailure("Tour failed: the game ended before step " + number + " (line " +
                              std::to_string(step.line) + ") ran: " + step.text);
                return false;
            }
            if (step.verb == tour::Verb::When) {
                const bool holds = Holds(step.argument);
                Report("Tour step " + number + ": " + step.text + (holds ? " (yes)" : " (no: skipping to line " +
                                                                       std::to_string(steps[step.endIndex].line) + ")"));
                if (!holds)
                    i = step.endIndex;
                continue;
            }
            Report("Tour step " + number + ": " + step.text);
            if (!Play(step)) {
                ReportFailure("Tour failed at step " + number + " (line " + std::to_string(step.line) +
                              "): " + step.text);
                return false;
            }
        }
        return true;
    }

    bool GameEnded() const { return g_hooks.quit; }

    void Frame()
    {
        m_clock.Advance(static_cast<uint32_t>(m_frameMs));
        m_pal->System_Start();
    }

    static void Report(const std::string& row)
    {
        std::cout << row << std::endl;
        CLog::Instance().Info(HtmlEscape(row));
        if (PAL_Impl* pal = PAL_Impl::Instance())
            pal->System_Log("%s", row.c_str());
    }

    // A row that says why the tour fails: also on standard error, where a
    // caller that keeps only the errors finds it.
    static void ReportFailure(const std::string& row)
    {
        Report(row);
        std::cerr << row << std::endl;
    }

private:
    bool Play(const tour::Step& step)
    {
        switch (step.verb) {
        case tour::Verb::Wait:
            for (int n = 0; n < step.frames && !g_hooks.quit; ++n)
                Frame();
            return true;
        case tour::Verb::Move:
            sdl_events::PushMotion(step.x, step.y);
            Frame();
            return true;
        case tour::Verb::Click:
            sdl_events::PushMotion(step.x, step.y);
            sdl_events::PushButton(true, SDL_BUTTON_LEFT, step.x, step.y);
            Frame();
            sdl_events::PushButton(false, SDL_BUTTON_LEFT, step.x, step.y);
            Frame();
            return true;
        case tour::Verb::Key:
            return PressKey(step.argument);
        case tour::Verb::Type:
            TypeText(step.argument);
            return true;
        case tour::Verb::Snapshot:
            return Snapshot(step.argument);
        case tour::Verb::Until:
            for (int n = 0; n < step.frames; ++n) {
                if (Holds(step.argument))
                    return true;
                if (g_hooks.quit)
                    return false;
                Frame();
            }
            return Holds(step.argument);
        case tour::Verb::Lua:
            Norvane::CScriptManager::Instance()->DoString(step.argument);
            return true;
        case tour::Verb::When:
        case tour::Verb::End:
            return true;
        }
        return false;
    }

public:
    // The expression's truth in the game's script state; an expression that
    // fails as it runs is reported by the script host and counts as false
    // (the tour's reader has made sure that it compiles).
    static bool Holds(const std::string& expression)
    {
        Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
        scripts->DoString("TourExpressionValue = nil");
        scripts->DoString(tour::ExpressionChunk(expression));
        lua_State* L = scripts->GetState();
        lua_getglobal(L, "TourExpressionValue");
        const bool holds = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return holds;
    }

private:
    bool PressKey(const std::string& name)
    {
        const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            ReportFailure("Tour: no key is named \"" + name + "\"");
            return false;
        }
        for (bool down : {true, false}) {
            sdl_events::PushKey(down, SDL_GetKeyFromScancode(scancode), scancode);
            Frame();
        }
        return true;
    }

    // Each character as a keyboard types it: the key goes down with the
    // character's text, and up again in the next frame.
    void TypeText(const std::string& text)
    {
        for (char c : text) {
            const SDL_Keycode key = static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(c)));
            const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
            const Uint16 shift = std::isupper(static_cast<unsigned char>(c)) ? KMOD_LSHIFT : KMOD_NONE;
            const char typed[2] = {c, '\0'};
            for (bool down : {true, false}) {
                sdl_events::PushKey(down, key, scancode, shift, down ? typed : nullptr);
                Frame();
            }
        }
    }

    // Lets one frame pass and keeps the picture it presented.
    bool Snapshot(const std::string& name)
    {
        Frame();
        fs::create_directories(m_shots);
        const fs::path bmp = m_shots / (name + ".bmp");
        const fs::path png = m_shots / (name + ".png");
        m_pal->System_Snapshot(bmp.string().c_str());
        std::ifstream in(bmp, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        fs::remove(bmp);
        host::Image image;
        if (!host::DecodeBmpOrTga(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
            return false;
        for (uint32_t& pixel : image.pixels)
            pixel |= 0xFF000000u;
        if (!pngfile::WriteArgb(png.string(), image.pixels, image.width, image.height))
            return false;
        Report("Tour snapshot " + name + ": " + fs::absolute(png).string());
        return true;
    }

    PAL_Impl* m_pal;
    TourClock m_clock;
    fs::path m_shots;
    int m_frameMs;
};


}  // namespace tour
