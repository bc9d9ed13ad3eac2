#pragma once
// Controls on the real device: the shared started platform layer with a
// published engine, frames run one at a time after queueing real input
// events (each frame takes the queued events, stores the mouse position and
// runs the entity manager's pass, as in the game), the entity manager's draw
// pass read back as pixels, script errors collected, and a bitmap font file
// whose every glyph is a solid white cell.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/Engine.h"
#include "support/EngineFrame.h"
#include "support/PictureFixture.h"
#include "support/SdlEvents.h"

namespace testsupport {

class ControlFixture : public PictureFixture
{
protected:
    // Every glyph of the test font is this wide and high, with no space
    // around it.
    static constexpr int GlyphW = 4;
    static constexpr int GlyphH = 8;

    void SetUp() override
    {
        PictureFixture::SetUp();
        session.Begin(pal);
    }

    void TearDown() override
    {
        session.End();
        PictureFixture::TearDown();
    }

    // Takes the queued events and runs the engine's frame once, then
    // inFrame, inside the platform layer's frame.
    void RunFrame(const std::function<void()>& inFrame = {}) { RunEngineFrame(pal, inFrame); }

    // The entity manager's draw pass on a black screen.
    std::vector<uint32_t> Drawn()
    {
        return Frame([this] { engine.Manager().Render(); });
    }

    // A font description file in the platform's own format over a white
    // glyph image; every character of chars gets the same solid cell.
    std::string PutFont(const std::string& name,
                        const std::string& chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "0123456789 .,!?%-()[]_|")
    {
        return PutFontAt("fonts/" + name, chars);
    }

    // As PutFont, at file (relative to the temporary folder), with the glyph
    // image beside it.
    std::string PutFontAt(const std::string& file, const std::string& chars)
    {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        const std::string image = folder.empty() ? "cell.png" : folder + "/cell.png";
        PutPng(image, GlyphW, GlyphH, [](int, int) { return 0xFFFFFFFFu; });
        std::string description = "[PALFONT]\nBitmap = cell.png\n";
        for (char c : chars)
            description += "Char = \"" + std::string(1, c) + "\", 0, 0, " + std::to_string(GlyphW) + ", " +
                           std::to_string(GlyphH) + ", 0, 0\n";
        return temp.Put(file, description);
    }

    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    EngineFrameSession session;
    std::vector<std::string>& scriptErrors = session.errors;
};

}  // namespace testsupport
