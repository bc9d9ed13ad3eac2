#pragma once
// The game's screens driven by test scripts on the real device: frames of a
// fixed length run one at a time after queueing real input events, a
// screen controller in the script global "controller" whose
// "ScreenDidFinish" writes "ScreenDidFinish <name>" to the script's call
// record, and the temporary folder as the current folder, so that data
// paths such as "data/FontUnicode/comics.fnt" are found there.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "Norvane/AppKit/ScreenController.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/Engine.h"
#include "platform/Font.h"
#include "support/ControlFixture.h"
#include "support/EngineFrame.h"

namespace testsupport {

class SteppedScreenFixture : public ControlFixture
{
protected:
    static constexpr float kFrame = 0.125f;  // exact in binary: counts add up

    void SetUp() override
    {
        ControlFixture::SetUp();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(temp.Path());
        luabind::globals(scripts->GetState())["controller"] = &controller;
        Run("calls = {} function Note(text) calls[#calls + 1] = text end"
            " function ScreenDidFinish(s) Note('ScreenDidFinish ' .. s:GetName()) end");
    }

    void TearDown() override
    {
        // Every entity goes while the test's scripts still stand.
        for (int pass = 0; pass < 2; ++pass) {
            for (TIRQFramework::CEntity* entity : engine.Manager().GetEntities())
                entity->Destroy();
            Step(0.0f);
        }
        controller.SetCurrentScreen(nullptr);
        Run("calls = nil Note = nil ScreenDidFinish = nil controller = nil collectgarbage('collect')");
        std::filesystem::current_path(m_previousFolder);
        ControlFixture::TearDown();
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    // The script's call record since the last look, joined with ";".
    std::string Calls()
    {
        Run("recorded = table.concat(calls, ';') calls = {}");
        return GlobalText("recorded");
    }

    std::string GlobalText(const char* name)
    {
        luabind::object value = luabind::globals(scripts->GetState())[name];
        return luabind::type(value) == LUA_TSTRING ? luabind::object_cast<std::string>(value) : "<not text>";
    }

    // A script global of type T; throws when it is of another type.
    template <class T>
    T Value(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(scripts->GetState())[name]);
    }

    // A font file where a screen looks for it, such as
    // "data/FontUnicode/comics.fnt", whose one glyph is a solid white cell;
    // loaded into the shared font cache, pinned. Null when it does not load.
    palFont* PutScreenFont(const std::string& file, char glyph)
    {
        PutFontAt(file, std::string(1, glyph));
        return Norvane::CResourceManager::Instance()->GetFont(file, true).GetValue();
    }

    // The screen class T behind a script global; null when it is no such
    // screen or the screen is gone.
    template <class T>
    T* Global(const char* name)
    {
        try {
            luabind::object value = luabind::globals(scripts->GetState())[name];
            auto screen = luabind::object_cast_nothrow<T*>(value);
            return screen ? *screen : nullptr;
        } catch (const std::exception&) {
            return nullptr;  // a reference to a deleted screen
        }
    }

    // One frame of dt seconds: the platform layer takes the queued events,
    // the engine stores the mouse position and the entity manager's pass
    // runs with dt.
    void Step(float dt = kFrame) { testsupport::RunSteppedEngineFrame(pal, dt); }

    void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        sdl_events::PushMotion(x, y);
        sdl_events::PushButton(true, button, x, y);
        Step();
        sdl_events::PushButton(false, button, x, y);
        Step();
    }

    Norvane::CScreenController controller;

private:
    std::filesystem::path m_previousFolder;
};

}  // namespace testsupport
