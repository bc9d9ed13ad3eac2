#pragma once
// A hidden-object level on the real offscreen device: the level's
// application (the game's object factory, an entity manager) on the shared
// started platform layer, run in the level's temporary folder, which also
// holds the level script and the pictures a test writes. Frames take the
// queued input events and pass a fixed frame time to the entity manager, so
// every timing is stepped.
//
// The level script's global function returns the table "level", whose
// methods write what they were told into the list "calls" (read by Calls()).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "support/EngineFrame.h"
#include "support/ImageFiles.h"
#include "support/LogInTempFolder.h"
#include "support/SdlEvents.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"
#include "tests/game/LevelFixture.h"

namespace testsupport {

// The level's application, keeping its hands off the shared platform
// layer's cursor, with an audio manager when a test gives it one.
class PlayFieldApplication : public LevelApplication
{
public:
    PlayFieldApplication() { SetTrackMouseOutside(false); }
    // The application owns the audio manager from now on.
    void SetAudioManager(Norvane::CAudioManager* audio) { m_pAudioManager = audio; }
};

// The level object's methods, each noting its call as
// "Method(argument,...)" with objects by name and nil as "nil".
// "OnMouseMove" and "OnUpdate" are not noted: they come every frame.
inline const char* LevelRecorderScript()
{
    return R"(
calls = {}
local function text(value)
    if value == nil then return 'nil' end
    if type(value) == 'userdata' and value.GetName then return value:GetName() end
    return tostring(value)
end
function Note(method, ...)
    local args = {}
    for i = 1, select('#', ...) do args[i] = text(select(i, ...)) end
    table.insert(calls, method .. '(' .. table.concat(args, ',') .. ')')
end
level = {}
for _, method in ipairs({'OnObjectMouseEnter', 'OnObjectMouseLeave', 'OnObjectMouseDown', 'OnObjectMouseUp',
                         'OnToolApply', 'OnObjectFound', 'OnToolFound', 'OnSetTool'}) do
    level[method] = function(self, ...) Note(method, ...) end
end
function level:OnMouseMove(from, to) end
function level:OnUpdate(dt) end
function level:OnDestroy() end
hint_objects = {}
function GetAdditionalHintObjects()
    local list = vector_string()
    for _, name in ipairs(hint_objects) do list:push_back(name) end
    return list
end
function GetHintZ(target) return 130 end
)";
}

class PlayFieldFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t Opaque = 0xFFFF0000;
    static constexpr uint32_t Clear = 0x00000000;

    void SetUp() override
    {
        pal = SharedStartedPal();
        ASSERT_NE(pal, nullptr);
        // The level's inventory and panel run scripts of their own.
        EnterLevelFolder(folder);
        app = std::make_unique<PlayFieldApplication>();
        KeepPlayerFilesIn(*app, folder.Path());
        session.Begin(pal);
    }

    void TearDown() override
    {
        scripts->DoString("play_field = nil level = nil calls = nil hint_objects = nil collectgarbage('collect')");
        session.End();
        app.reset();
        std::filesystem::current_path(previousFolder);
    }

    // A PNG in the temporary folder; returns its path.
    std::string PutPng(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& argbAt)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(argbAt(x, y));
        const std::string path = folder.Put(name);
        EXPECT_TRUE(image_files::WritePng(path, w, h, pixels));
        return path;
    }

    // A 16 x 16 square, opaque but for a transparent 8 x 8 hole in the middle
    // when holed; its hot spot is its centre.
    std::string Square(bool holed)
    {
        return PutPng(holed ? "ring.png" : "box.png", 16, 16, [holed](int x, int y) {
            const bool hole = holed && x >= 4 && x < 12 && y >= 4 && y < 12;
            return hole ? Clear : Opaque;
        });
    }

    // Writes the level script (the recorder, then body, inside which the
    // pictures are the globals "box" and "ring") and builds the level.
    CLevelScreen* Load(const std::string& body)
    {
        const std::string script = std::string(LevelRecorderScript()) + "box = '" + Square(false) + "'\nring = '" +
                                   Square(true) + "'\n" + body + "\nfunction TestLevel(name) return level end\n";
        folder.Put("level.lua", script);
        level = new CLevelScreen("TestLevel", "level.lua");
        // The entity manager takes in the new entities at the end of a pass:
        // the play field's first update comes with the next frame.
        Frame();
        return level;
    }

    CPlayField* PlayField() const { return level->GetPlayField(); }

    // The calls noted since the last read, joined by ";".
    std::string Calls()
    {
        Run("recorded = table.concat(calls or {}, ';') calls = {}");
        return luabind::object_cast<std::string>(luabind::globals(scripts->GetState())["recorded"]);
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    // The game log holds a row with this text.
    bool Logged(const std::string& text) const { return log.Text().find(HtmlEscape(text)) != std::string::npos; }

    // One frame: the queued events, the mouse position, then the entity
    // manager's pass with the frame time dt.
    void Frame(float dt = 0.02f) { RunSteppedEngineFrame(pal, dt); }

    void MoveMouse(int x, int y)
    {
        sdl_events::PushMotion(x, y);
        Frame();
    }

    // A press and a release of the button at (x, y), a frame each.
    void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        sdl_events::PushButton(true, button, x, y);
        Frame();
        sdl_events::PushButton(false, button, x, y);
        Frame();
    }

    std::string NameAt(float x, float y)
    {
        CGameObject* object = PlayField()->FindObjectByPos(palVector(x, y));
        return object ? object->GetName() : "nil";
    }

    std::filesystem::path previousFolder = std::filesystem::current_path();
    TempDir folder;
    LogInTempFolder log;
    PAL* pal = nullptr;
    std::unique_ptr<PlayFieldApplication> app;
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    EngineFrameSession session;
    std::vector<std::string>& scriptErrors = session.errors;
    CLevelScreen* level = nullptr;
};

}  // namespace testsupport
