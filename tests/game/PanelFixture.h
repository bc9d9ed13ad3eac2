#pragma once
// A level screen with its panel on the real offscreen device: the game's
// application (with its object factory) published, a data folder of its own
// as the working folder holding the panel script, a level script, a bitmap
// font and solid test pictures, and the script host's errors collected.
// Frames are stepped with a fixed time; the drawn frame can be read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "host/FileSystem.h"
#include "host/GfxDevice.h"
#include "platform/PAL_Impl.h"
#include "src/Base/Factory.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "LevelFixture.h"
#include "support/ImageFiles.h"
#include "support/LogInTempFolder.h"
#include "support/SharedPal.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"

namespace paneltest {

// The game's application object as far as the panel needs it: an entity
// manager and the factory that makes every scene object a CGameObject.
using PanelApp = testsupport::LevelApplication;

// One panel object: a solid picture of its own colour, centred on (x, y).
struct PanelPart {
    const char* name;
    float x, y;
    int w, h;
    uint32_t colour;
};

// The level screen is moved up by this much to bring the bar into the
// small window.
const float kUp = 700.0f;

// Laid out so that, with the level screen moved up by kUp, the parts that
// matter for a mode stand inside the small window at places of their own.
const PanelPart kParts[] = {
    {"background", 32, 720, 64, 8, 0xFF2040C0},
    {"background_comics", 8, 740, 16, 8, 0xFFC0C020},
    {"Shadow", 46, 740, 4, 4, 0xFF606060},
    {"drop_curtain", 52, 740, 4, 4, 0xFFA02080},
    {"cornice", 60, 740, 6, 6, 0xFF20A0A0},
    {"left", 4, 704, 6, 6, 0xFFE04040},
    {"button_l_inventory", 12, 704, 6, 6, 0xFF40E040},
    {"button_l_hint", 20, 704, 6, 6, 0xFF4040E0},
    {"button_down_l", 28, 704, 6, 6, 0xFFE0E040},
    {"button_r", 36, 704, 6, 6, 0xFF40E0E0},
    {"right", 44, 704, 6, 6, 0xFFE040E0},
    {"button_down_r", 52, 704, 6, 6, 0xFFF08020},
    {"button_l_skip", 60, 704, 6, 6, 0xFF80F020},
    {"button_help", 4, 712, 4, 4, 0xFF2080F0},
    {"hint", 12, 712, 4, 4, 0xFFF02080},
    {"hint_mouse_over", 20, 712, 4, 4, 0xFF8020F0},
    {"hint_mouse_pressed", 28, 712, 4, 4, 0xFF20F080},
    {"skip", 36, 712, 4, 4, 0xFFB0B0B0},
    {"skip_mouse_over", 44, 712, 4, 4, 0xFF705030},
    {"skip_mouse_pressed", 52, 712, 4, 4, 0xFF307050},
    // Placed on the guarded button by the countdown, at these local places
    // (clear of the button's centre).
    {"timer_back1", 2, 2, 2, 2, 0xFF503070},
    {"timer_filled", 2, 2, 2, 2, 0xFFFFFFFF},
};

// The countdown's fill: 16 x 16 around (32, 736), its upper six rows red,
// the rest green.
const float kFillX = 32, kFillY = 736;
const uint32_t kFillTop = 0xFFFF0000, kFillBottom = 0xFF00FF00;

class PanelFixture : public ::testing::Test
{
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;

    void SetUp() override
    {
        pal = static_cast<PAL_Impl*>(testsupport::SharedStartedPal());
        ASSERT_NE(pal, nullptr);
        CGameManager::Instance();  // made once per process, before errors are collected
        testsupport::KeepPlayerFilesIn(app, temp.Path());
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(temp.Path());
        host::ClearPathCache();
        Norvane::CScriptManager::ForgetReportedErrors();
        Norvane::CScriptManager::SetConsole([this](const std::string& line) { errors.push_back(line); }, [] {});
        PutFont();
        for (const PanelPart& part : kParts)
            PutPicture(part);
        PutFillPicture();
        // The level's other parts find quiet scripts: the level object
        // answers every method, the inventory has its callbacks.
        temp.Put("data/Scripts/level.lua",
                 "function Level1(name)\n"
                 "  return setmetatable({}, {__index = function() return function() end end})\n"
                 "end\n"
                 "function GetAdditionalHintObjects() return vector_string() end\n");
        temp.Put("data/Scripts/screens/inventory.lua",
                 "function InventoryOnSceneLoad(inventory) end\n"
                 "function InventoryOnUpdate(dt) end\n"
                 "function InventoryOnObjectMouseDown(object) end\n"
                 "function InventoryOnButtonPress(name) end\n");
    }

    void TearDown() override
    {
        if (CLevelScreen* level = levelRef.Get())
            level->Destroy();
        app.Manager().Update(0.0f);
        app.Manager().Update(0.0f);
        CGameManager::Instance().SetCurrPlayer("", true);
        for (const std::string& name : addedPlayers)
            CGameManager::Instance().DeletePlayer(name);
        if (!pack.empty())
            pal->Resource_RemovePack(pack.c_str());
        Norvane::CScriptManager::Instance()->DoString("thePanel = nil calls = nil collectgarbage('collect')");
        Norvane::CScriptManager::SetConsole(nullptr, nullptr);
        std::filesystem::current_path(previousFolder);
        host::ClearPathCache();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    static std::string PictureFile(const std::string& name) { return "data/pictures/" + name + ".png"; }

    void PutPicture(const PanelPart& part)
    {
        const std::vector<uint32_t> pixels(size_t(part.w) * part.h, part.colour);
        ASSERT_TRUE(image_files::WritePng(temp.Put(PictureFile(part.name)), part.w, part.h, pixels));
    }

    void PutFillPicture()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(y < 6 ? kFillTop : kFillBottom);
        ASSERT_TRUE(image_files::WritePng(temp.Put(PictureFile("timer_back2")), 16, 16, pixels));
    }

    // Every character of the task texts is one 8-pixel glyph. The platform
    // layer reads resources named relative to the program from its packs
    // first: the font goes into a pack of the test's own, and onto the disk
    // where the font cache looks for it.
    void PutFont()
    {
        const std::vector<uint32_t> glyph(8 * 8, 0xFFFFFFFF);
        const std::string glyphFile = temp.Put("data/FontUnicode/items.png");
        ASSERT_TRUE(image_files::WritePng(glyphFile, 8, 8, glyph));
        std::string font = "[PALFONT]\nBitmap = items.png\n";
        for (const char* c : {"A", "B", "C", "K", "x", " ", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
            font += std::string("Char = \"") + c + "\", 0, 0, 8, 8, 0, 0\n";
        temp.Put("data/FontUnicode/items.fnt", font);
        std::string glyphBytes;
        ASSERT_TRUE(host::ReadFile(glyphFile, glyphBytes));
        pack = temp.Path() + "/panel-resources.zip";
        ASSERT_TRUE(MakeZip(pack, {{"data/FontUnicode/items.fnt", font}, {"data/FontUnicode/items.png", glyphBytes}}));
        ASSERT_TRUE(pal->Resource_AttachPack(pack.c_str()));
    }

    // The panel script: every part from kParts and the fill (or only those
    // named in only), and callbacks that note what they were called with.
    void PutPanelScript(const std::vector<std::string>& only, bool all = false)
    {
        std::ostringstream script;
        script << "calls = {}\n"
                  "local function Note(text) table.insert(calls, text) end\n"
                  "local function Part(panel, name, x, y, w, h)\n"
                  "  local picture = CreateAnimation('" << temp.Path() << "/data/pictures/' .. name .. '.png', 0, 0, w, h, 1, 0)\n"
                  "  picture:SetHotSpot(w / 2, h / 2)\n"
                  "  panel:CreateObject(name, picture, x, y, 0, 0, 1, 1)\n"
                  "end\n"
                  "function PanelOnSceneLoad(panel)\n"
                  "  thePanel = panel\n";
        auto wanted = [&only, all](const std::string& name) {
            return all || std::find(only.begin(), only.end(), name) != only.end();
        };
        for (const PanelPart& part : kParts)
            if (wanted(part.name))
                script << "  Part(panel, '" << part.name << "', " << part.x << ", " << part.y << ", " << part.w << ", "
                       << part.h << ")\n";
        if (wanted("timer_back2"))
            script << "  Part(panel, 'timer_back2', " << kFillX << ", " << kFillY << ", 16, 16)\n";
        script << "end\n"
                  "function PanelOnUpdate(dt) end\n"
                  "function PanelOnModeChanged(panel) Note('mode ' .. panel:GetMode()) end\n"
                  "function PanelOnObjectMouseEnter(o) Note('enter ' .. o:GetName()) end\n"
                  "function PanelOnObjectMouseLeave(o)\n"
                  "  local under = thePanel:GetObjectUnderMouse()\n"
                  "  Note('leave ' .. o:GetName() .. ' for ' .. (under and under:GetName() or 'nothing'))\n"
                  "end\n"
                  "function PanelOnObjectMouseDown(o) Note('down ' .. o:GetName()) end\n"
                  "function PanelOnObjectMouseUp(o) Note('up ' .. o:GetName()) end\n"
                  "function StartIngameMenu() Note('menu') end\n";
        temp.Put("data/Scripts/screens/panel.lua", script.str());
    }

    // A level screen whose panel ran the panel script (written first when
    // the test did not write one).
    CPanel* MakePanel()
    {
        if (!std::filesystem::exists(temp.Path() + "/data/Scripts/screens/panel.lua"))
            PutPanelScript({}, true);
        CLevelScreen* level = new CLevelScreen("Level1", "data/Scripts/level.lua");
        levelRef = level;
        app.Manager().Update(0.0f);  // admits the screens and the objects
        return level->GetPanel();
    }

    // The same with the level screen moved up by kUp: the bar in the window.
    CPanel* MakeShownPanel()
    {
        CPanel* panel = MakePanel();
        if (panel)
            Level()->SetXY(0.0f, -kUp);
        return panel;
    }

    CLevelScreen* Level() { return levelRef.Get(); }

    Norvane::CGameObjectBase* Object(CPanel* panel, const std::string& name) { return panel->GetObject(name); }

    // Runs the entity manager for seconds in frames of dt.
    void Step(float seconds, float dt = 0.05f)
    {
        for (float done = 0.0f; done < seconds - 1e-4f; done += dt)
            app.Manager().Update(dt);
    }

    void Run(const std::string& text) { Norvane::CScriptManager::Instance()->DoString(text); }

    // The script's notes since the last call, joined by ";".
    std::string Calls()
    {
        Run("recorded = table.concat(calls, ';') calls = {}");
        return luabind::object_cast<std::string>(
            luabind::globals(Norvane::CScriptManager::Instance()->GetState())["recorded"]);
    }

    // Draws every registered entity into the cleared back buffer and reads
    // it back; saved as a PNG below the test's folder when a name is given.
    std::vector<uint32_t> Snapshot(const std::string& saveAs = "")
    {
        EXPECT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(0xFF000000);
        app.Manager().Render();
        pal->Gfx_EndScene();
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(pal->GetDevice()->ReadBackBuffer(pixels, w, h));
        EXPECT_EQ(Width, w);
        EXPECT_EQ(Height, h);
        if (w != Width || h != Height) {
            pixels.assign(size_t(Width) * Height, 0);  // the failure is reported; pixel checks then fail
            return pixels;
        }
        if (!saveAs.empty()) {
            std::vector<uint32_t> opaque(pixels);
            for (uint32_t& p : opaque)
                p |= 0xFF000000;
            EXPECT_TRUE(image_files::WritePng(temp.Put("snapshots/" + saveAs + ".png"), w, h, opaque));
        }
        return pixels;
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * Width + size_t(x)] | 0xFF000000;
    }

    void UsePlayer(const std::string& name)
    {
        CGameManager& manager = CGameManager::Instance();
        if (!manager.GetPlayer(name) && manager.AddPlayer(name))
            addedPlayers.push_back(name);
        manager.SetCurrPlayer(name, true);
        manager.GetCurrPlayer()->gameState.Clear();
    }

    testsupport::LogInTempFolder log;
    TempDir temp;
    std::filesystem::path previousFolder;
    std::string pack;
    PAL_Impl* pal = nullptr;
    PanelApp app;
    Norvane::CEntityRef<CLevelScreen> levelRef;
    std::vector<std::string> errors;
    std::vector<std::string> addedPlayers;
};

}  // namespace paneltest
