// The cost of one frame of 1,000 controls: the entity manager's update,
// where every control under the mouse decides who has the hover, and its
// draw pass over text fields that draw with a named font. The mouse moves by
// half a pixel every frame, as a hand on it does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/AppKit/TextField.h"
#include "tests/support/EntityTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/SharedPal.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Norvane;

const int kControls = 1000;

class Control : public CGUIControl
{
};

bool StartPal()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return testsupport::SharedStartedPal() != nullptr;
}

// Layout 0: all stacked over the mouse, each higher than the one before (the
// worst case: every control competes). Layout 1: a grid of 40 x 25 controls
// of 25 x 30 pixels over a full-screen control, the mouse over one of them.
void ControlsUpdate(benchmark::State& state)
{
    if (!StartPal()) {
        state.SkipWithError("the platform layer does not start");
        return;
    }
    const bool stacked = state.range(0) == 0;
    {
        testsupport::TestEngine engine;
        if (!stacked) {
            Control* screen = new Control;
            screen->SetRect(0, 0, 1024, 768);
            screen->SetXY(512, 384);
            engine.Manager().RegisterEntity(screen);
        }
        const int count = stacked ? kControls : kControls - 1;
        for (int i = 0; i < count; ++i) {
            Control* control = new Control;
            control->SetRect(0, 0, 25, 30);
            control->SetXY(stacked ? 100.0f : 12.5f + 25.0f * (i % 40), stacked ? 100.0f : 15.0f + 30.0f * (i / 40));
            control->SetZ(static_cast<float>(i));
            engine.Manager().RegisterEntity(control);
        }
        engine.Manager().Update(0.01f);  // admission
        float dx = 0.0f;
        for (auto _ : state) {
            dx = dx == 0.0f ? 0.5f : 0.0f;
            engine.SetMousePos(100.0f + dx, 100.0f);
            engine.Manager().Update(0.01f);
        }
        state.counters["controls"] = kControls;
    }
}

// 1,000 read-only text fields with an empty text, drawn with a font named
// by their attribute.
void TextFieldsRender(benchmark::State& state)
{
    if (!StartPal()) {
        state.SkipWithError("the platform layer does not start");
        return;
    }
    PAL* pal = testsupport::SharedStartedPal();
    {
        TempDir folder;
        const std::vector<uint32_t> cell(4 * 8, 0xFFFFFFFFu);
        const std::string font = folder.Put("bench.fnt", "[PALFONT]\nBitmap = cell.png\nChar = \"a\", 0, 0, 4, 8, 0, 0\n");
        if (!image_files::WritePng(folder.Path() + "/cell.png", 4, 8, cell)) {
            state.SkipWithError("cannot write the font's picture");
            return;
        }
        testsupport::TestEngine engine;
        for (int i = 0; i < kControls; ++i) {
            CTextField* field = new CTextField;
            field->SetAttribute("Font name", font);
            engine.Manager().RegisterEntity(field);
        }
        engine.Manager().Update(0.01f);  // admission
        for (auto _ : state) {
            pal->Gfx_BeginScene();
            engine.Manager().Render();
            pal->Gfx_EndScene();
        }
        state.counters["controls"] = kControls;
    }
}

}  // namespace

BENCHMARK(ControlsUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextFieldsRender)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
