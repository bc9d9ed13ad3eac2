// The list box driven by real queued input events over several frames: rows
// selected by clicks and told to a recording listener, the hover between
// list boxes, the rows drawn, and the item list.

#include "framework/ListboxEntity.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "tests/support/FolderBesideProgram.h"
#include "support/ControlFixture.h"
#include "support/EngineFrameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using TIRQFramework::CListboxEntity;
using namespace sdl_events;

namespace {

class RecordingListboxListener : public TIRQFramework::CListboxListener
{
public:
    void OnListboxClicked(const std::string& name, const std::string& value) override
    {
        calls.push_back(name + " " + value);
    }
    std::vector<std::string> calls;
};

class ListboxEntityTest : public EngineFrameFixture
{
protected:
    // 40 x 40 centred on (32, 24): x 12 to 52, y 4 to 44; rows 10 high.
    CListboxEntity* List(const std::string& name, int items)
    {
        CListboxEntity* list = new CListboxEntity(name, &listener);
        list->SetXY(32, 24);
        list->SetSize(40, 40);
        for (int i = 0; i < items; ++i)
            list->AddItem("item" + std::to_string(i), i);
        engine->Manager().RegisterEntity(list);
        return list;
    }

    void Click(int x, int y)
    {
        PushMotion(x, y);
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        RunFrame();
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        RunFrame();
    }

    RecordingListboxListener listener;
};

TEST_F(ListboxEntityTest, ClickSelectsTheRowAndTellsTheListenerOnThePress)
{
    CListboxEntity* list = List("players", 1);
    EXPECT_EQ(list->GetItemHeight(), 35.0f);  // no font "Main"
    RunFrame();

    struct Case {
        const char* name;
        int x, y;
        int selected;
        size_t calls;
    } cases[] = {
        {"row 0 at the top edge", 30, 4, 0, 1},
        {"row 0 above its end", 30, 38, 0, 1},
        {"below the last item: selection stays", 30, 43, 0, 1},
        {"left edge belongs to the box", 12, 10, 0, 1},
        {"right edge does not", 52, 10, 0, 0},
        {"bottom edge does not", 30, 44, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.calls.clear();
        Click(c.x, c.y);
        EXPECT_EQ(list->GetSelectedIndex(), c.selected);
        EXPECT_EQ(listener.calls.size(), c.calls);
        for (const std::string& call : listener.calls)
            EXPECT_EQ(call, "players 11111");
    }
    ASSERT_NE(list->GetSelectedItem(), nullptr);
    EXPECT_EQ(list->GetSelectedItem()->text, "item0");
}

TEST_F(ListboxEntityTest, RowsFollowTheItemHeight)
{
    CListboxEntity* list = List("list", 12);
    RunFrame();
    // Rows of 35 pixels in a 40-pixel box: a press 36 pixels down picks row 1.
    listener.calls.clear();
    Click(30, 40);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(list->GetSelectedItem()->data, 1u);

    list->SetSelectedIndex(12);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    list->SetSelectedIndex(-1);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    list->SetSelectedIndex(11);
    EXPECT_EQ(list->GetSelectedItem()->text, "item11");

    list->AddItem("", 99);
    EXPECT_EQ(list->GetItemCount(), 12u);
    list->Clear();
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0u);
}

TEST_F(ListboxEntityTest, UpperListTakesTheHoverAndTheClicks)
{
    RecordingListboxListener lowerListener;
    CListboxEntity* upper = List("upper", 2);
    upper->SetLayer(5);
    CListboxEntity* lower = new CListboxEntity("lower", &lowerListener);
    lower->SetXY(32, 24);
    lower->SetSize(40, 40);
    lower->AddItem("x", 0);
    engine->Manager().RegisterEntity(lower);
    RunFrame();
    Click(30, 10);
    EXPECT_TRUE(upper->IsHovered());
    EXPECT_FALSE(lower->IsHovered());
    EXPECT_EQ(listener.calls, std::vector<std::string>{"upper 11111"});
    EXPECT_TRUE(lowerListener.calls.empty());
    EXPECT_EQ(lower->GetSelectedIndex(), -1);
}

TEST_F(ListboxEntityTest, SelectedRowIsDrawnOverItsBar)
{
    CListboxEntity* list = new CListboxEntity("drawn", &listener);
    list->SetXY(32, 24);
    list->SetSize(40, 40);
    list->SetHighlightColor(0xFF00FF00);
    engine->Manager().RegisterEntity(list);
    RunFrame();
    auto draw = [&] {
        pal->Gfx_BeginScene();
        pal->Gfx_Clear(0xFF000000);
        engine->Manager().Render();
        pal->Gfx_EndScene();
        return BackBuffer();
    };
    list->AddItem("a", 0);
    list->SetSelectedIndex(0);
    // One row of 35 fits a box of 40 with a row's margin? 1 < 40 / 35: yes.
    std::vector<uint32_t> pixels = draw();
    EXPECT_EQ(Pixel(pixels, 12, 4), 0xFF00FF00u);
    EXPECT_EQ(Pixel(pixels, 51, 38), 0xFF00FF00u);
    EXPECT_EQ(Pixel(pixels, 30, 40), 0xFF000000u);
    EXPECT_EQ(Pixel(pixels, 11, 10), 0xFF000000u);
    // A parent at half opacity halves the bar's alpha.
    list->SetOpacity(0.5f);
    pixels = draw();
    EXPECT_NEAR(static_cast<int>((Pixel(pixels, 30, 10) >> 8) & 0xFF), 0x7F, 1);

    list->Clear();
    pixels = draw();
    EXPECT_EQ(Pixel(pixels, 30, 10), 0xFF000000u);
}

}  // namespace

namespace {

class ListboxFontTest : public testsupport::ControlFixture
{
};

TEST_F(ListboxFontTest, RowsAreDrawnWithTheResourceScriptsFont)
{
    // Named relative to the program's folder, as the game names its fonts:
    // a name by absolute path would grow past the resource script's bound
    // of a name in a long temporary folder.
    const FolderBesideProgram fonts("listbox-font");
    const std::filesystem::path written = PutFont("main.fnt");
    for (const char* file : {"main.fnt", "cell.png"})
        std::filesystem::copy_file(written.parent_path() / file, fonts.Path() / file);
    engine.UseResourceScript(temp.Put("main.res", "Font Main { filename = \"" + fonts.Name() + "/main.fnt\" }\n"));
    RecordingListboxListener listener;
    auto* list = new CListboxEntity("fonts", &listener);
    EXPECT_EQ(list->GetItemHeight(), GlyphH * 0.5f + 15.0f);  // 19
    list->SetFont("no such font");
    EXPECT_EQ(list->GetItemHeight(), 19.0f);
    list->SetFont("Main");
    list->SetXY(32, 24);
    list->SetSize(60, 40);  // y 4 to 44: rows 0 and 1 fit with a row to spare
    list->AddItem("a", 0);
    list->AddItem("bb", 1);
    list->AddItem("c", 2);
    engine.Manager().RegisterEntity(list);
    RunFrame();

    const std::vector<uint32_t> pixels = Drawn();
    // Row 0 from y 0, row 1 from y 19, each centred on x 32.
    EXPECT_EQ(Pixel(pixels, 30, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(pixels, 29, 0), Black);
    EXPECT_EQ(Pixel(pixels, 28, 19), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(pixels, 35, 26), 0xFFFFFFFFu);
    EXPECT_EQ(Count(pixels, 0xFFFFFFFFu), 3 * GlyphW * GlyphH);  // no third row
    EXPECT_EQ(engine.GetResourceManager()->GetFont("Main")->colour, 0xFFFFFFFFu);
}

}  // namespace
