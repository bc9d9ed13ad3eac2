// The panel's task list: the column layout ordered by measured widths, the
// line texts and colours, the finished look, and the lines' visibility.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PanelFixture.h"
#include "framework/SpriteEntity.h"
#include "src/Screens/Level/Task.h"

namespace {

using Norvane::CTextEntity;
using paneltest::PanelFixture;

// The helpers register localized strings and tasks on the level, measure glyph widths the same way
// the panel does, and count the strike-through sprites under a line.
class PanelTaskListTest : public PanelFixture
{
protected:
    // A task whose text is `chars` glyphs wide, with `objects` to find.
    CTask& AddTask(const std::string& key, const std::string& text, int objects, const std::string& plural = "",
                   bool active = false)
    {
        // The text is registered under the key, and the plural, if given, under the key plus
        // "_pl".
        CLocalization::Instance().AddString(key, text);
        if (!plural.empty())
            CLocalization::Instance().AddString(key + "_pl", plural);
        // An empty plural key tells the task there is no plural form.
        CTask task(key, plural.empty() ? "" : key + "_pl", active);
        for (int i = 0; i < objects; ++i)
            task.AddObject(key + "_object" + std::to_string(i));
        Level()->AddTask(task);
        // Returns the level's own stored task, so later calls on it change what the panel reads.
        return Level()->GetTasks().back();
    }

    // Key(13), for example, gives "width13".
    static std::string Key(int chars) { return "width" + std::to_string(chars); }

    void AddTasksOfWidths(int first, int last)
    {
        for (int chars = first; chars <= last; ++chars)
            AddTask(Key(chars), std::string(size_t(chars), 'A'), 1);
    }

    // The measured width of one glyph: the text's width at scale 0.9, taken
    // 0.9 times again as the panel's measuring does.
    float GlyphUnit()
    {
        CTextEntity probe("probe");
        probe.SetFontHolder(Norvane::CResourceManager::Instance()->GetFont("data/FontUnicode/items.fnt", true, false));
        probe.SetScale(0.9f);
        probe.SetText("AA");
        const float two = 0.9f * probe.GetWidth();
        probe.SetText("A");
        const float one = 0.9f * probe.GetWidth();
        EXPECT_GT(one, 0.0f);
        // Widths must add up linearly, so that n glyphs measure n times the unit in the tests'
        // expected widths.
        EXPECT_FLOAT_EQ(2.0f * one, two) << "glyph widths add up";
        return one;
    }

    CTextEntity* Line(CPanel* panel, const std::string& key)
    {
        CTextEntity* line = panel->GetTaskText(key);
        // A missing line records a failure but still returns null, so callers assert before using
        // it.
        EXPECT_NE(nullptr, line) << key;
        return line;
    }

    static int StrokesOn(const CTextEntity* line)
    {
        int strokes = 0;
        for (const TIRQFramework::CEntity* child : line->GetChilds())
            strokes += dynamic_cast<const TIRQFramework::CSpriteEntity*>(child) && !child->IsDestroyed();
        return strokes;
    }
};

// Where a line stands: a column of the two pairs with its row, or the
// overflow area above the bar.
struct Placement {
    // The glyph count identifies the task through Key.
    int chars;
    int column;  // 0 to 3, or 4 for the overflow area
    int row;
};

TEST_F(PanelTaskListTest, TwelveTasksFillTwoPairsOfColumnsAndTheThirteenthGoesAboveTheBar)
{
    CPanel* panel = MakePanel();
    ASSERT_NE(nullptr, panel);
    // This adds thirteen tasks, of widths 1 to 13 glyphs.
    AddTasksOfWidths(1, 13);
    panel->FillTaskList();

    const float u = GlyphUnit();
    // The widest three, the narrowest three, the next widest three, the
    // next narrowest three; the one left over is the thirteenth line.
    const Placement table[] = {
        {13, 0, 0}, {12, 0, 1}, {11, 0, 2}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2},
        {10, 2, 0}, {9, 2, 1},  {8, 2, 2},  {4, 3, 0}, {5, 3, 1}, {6, 3, 2}, {7, 4, 0},
    };
    // Each column's width is its widest line: 13 and 3 for the first pair, and 10 and 6 for the
    // second.
    const float w0 = 13 * u, w1 = 3 * u, w2 = 10 * u, w3 = 6 * u;
    ASSERT_EQ(4u, panel->GetColumnWidths().size());
    EXPECT_FLOAT_EQ(w0, panel->GetColumnWidths()[0]);
    EXPECT_FLOAT_EQ(w1, panel->GetColumnWidths()[1]);
    EXPECT_FLOAT_EQ(w2, panel->GetColumnWidths()[2]);
    EXPECT_FLOAT_EQ(w3, panel->GetColumnWidths()[3]);
    // The pairs begin at -300 and 10, and each second column sits after the first column's width
    // plus half the space left of 295. For example, with a unit of 10: -300 + 130 + (295 - 130 -
    // 30) / 2 = -102.5.
    const float columnX[] = {-300.0f, -300.0f + w0 + (295.0f - w0 - w1) / 2, 10.0f, 10.0f + w2 + (295.0f - w2 - w3) / 2};
    for (const Placement& p : table) {
        CTextEntity* line = Line(panel, Key(p.chars));
        ASSERT_NE(nullptr, line);
        const float x = p.column < 4 ? columnX[p.column] : -500.0f;
        // Rows are 20 apart starting at -10; the overflow line stands at -500 and -680.
        const float y = p.column < 4 ? -10.0f + 20.0f * float(p.row) : -680.0f;
        EXPECT_NEAR(x, line->GetX(), 1e-3f) << p.chars << " glyphs";
        EXPECT_FLOAT_EQ(y, line->GetY()) << p.chars << " glyphs";
        // Parenting to the bar makes the lines slide with it.
        EXPECT_EQ(Object(panel, "background"), line->GetParent());
    }
}

TEST_F(PanelTaskListTest, TwelveTasksOfWidthsOneToTwelveStartTheirColumnsAtFixedPlaces)
{
    CPanel* panel = MakePanel();
    AddTasksOfWidths(1, 12);
    panel->FillTaskList();
    const float u = GlyphUnit();
    // With a unit of 10 these are the columns at -300, -107.5, 10 and 172.5.
    const std::map<int, float> firstOfColumn = {{12, -300.0f},
                                                {1, -300.0f + 12 * u + (295.0f - 15 * u) / 2},
                                                {9, 10.0f},
                                                {4, 10.0f + 9 * u + (295.0f - 15 * u) / 2}};
    for (const auto& entry : firstOfColumn) {
        CTextEntity* line = Line(panel, Key(entry.first));
        ASSERT_NE(nullptr, line);
        EXPECT_NEAR(entry.second, line->GetX(), 1e-3f) << entry.first;
        EXPECT_FLOAT_EQ(-10.0f, line->GetY()) << entry.first;
    }
}

TEST_F(PanelTaskListTest, FewTasksStandInOneColumnNarrowestFirst)
{
    CPanel* panel = MakePanel();
    // The tasks are added out of order; the panel sorts them by measured width, narrowest first.
    for (int chars : {3, 1, 2})
        AddTask(Key(chars), std::string(size_t(chars), 'A'), 1);
    panel->FillTaskList();
    for (int chars : {1, 2, 3}) {
        CTextEntity* line = Line(panel, Key(chars));
        ASSERT_NE(nullptr, line);
        EXPECT_FLOAT_EQ(-300.0f, line->GetX());
        EXPECT_FLOAT_EQ(-10.0f + 20.0f * float(chars - 1), line->GetY());
    }
    // With fewer than twelve tasks, no column widths are recorded.
    EXPECT_TRUE(panel->GetColumnWidths().empty());
}

// Fewer than twelve: a second column begins to the right of the first
// column's widest line, not on top of it.
TEST_F(PanelTaskListTest, SixTasksMakeASecondColumnThatDoesNotOverlapTheFirst)
{
    CPanel* panel = MakePanel();
    AddTasksOfWidths(1, 6);
    panel->FillTaskList();
    const float u = GlyphUnit();
    // With six tasks, the first column holds widths 1 to 3, so its widest line is 3 glyphs and the
    // second column starts with 4.
    CTextEntity* widestOfFirst = Line(panel, Key(3));
    CTextEntity* firstOfSecond = Line(panel, Key(4));
    ASSERT_TRUE(widestOfFirst && firstOfSecond);
    EXPECT_FLOAT_EQ(-10.0f, firstOfSecond->GetY());
    // The second column must begin strictly right of the widest line's right edge.
    EXPECT_GT(firstOfSecond->GetX(), widestOfFirst->GetX() + 3 * u);
}

TEST_F(PanelTaskListTest, LineTextsCountsColoursAndTheFinishedLook)
{
    CPanel* panel = MakePanel();
    const std::string longPlural(400, 'B');
    // With more than one object, the line reads the count, a space and the plural, giving "3 AB".
    AddTask("three", "A", 3, "AB");
    AddTask("long", "A", 2, longPlural);
    // One object uses the singular text even though a plural is registered.
    CTask& flying = AddTask("flying", "AK", 1, "KK");
    CTask& active = AddTask("active", "C", 1, "", true);
    // A task with no objects is finished from the start.
    AddTask("done", "ABC", 0);
    panel->FillTaskList();

    EXPECT_EQ("3 AB", Line(panel, "three")->GetText());
    EXPECT_EQ("2 " + longPlural, Line(panel, "long")->GetText()) << "no length limit";
    EXPECT_EQ("AK", Line(panel, "flying")->GetText());
    // Open tasks are drawn fully opaque, and the active task gets its own colour.
    EXPECT_EQ(0xFF440600u, Line(panel, "three")->GetColor());
    EXPECT_EQ(0xFF000066u, Line(panel, "active")->GetColor());
    EXPECT_FLOAT_EQ(0.9f, Line(panel, "three")->GetScale());

    // Done: struck through once, faded to alpha 0xAA.
    CTextEntity* done = Line(panel, "done");
    EXPECT_EQ(1, StrokesOn(done));
    EXPECT_EQ(0xAA440600u, done->GetColor());
    for (const TIRQFramework::CEntity* child : done->GetChilds())
        if (auto* stroke = dynamic_cast<const TIRQFramework::CSpriteEntity*>(child)) {
            // The stroke is stretched along the x axis to the full width of the line.
            EXPECT_FLOAT_EQ(done->GetWidth(), stroke->GetScaleX());
            EXPECT_EQ(0xFF000000u, stroke->GetColor());
        }
    EXPECT_EQ(0, StrokesOn(Line(panel, "three")));

    // A found object still in flight counts; once it arrives the task is done.
    flying.OnObjectFound("flying_object0");
    // Found but not yet arrived: the text is unchanged and no stroke is added.
    panel->UpdateTaskTextByTask(flying);
    EXPECT_EQ("AK", Line(panel, "flying")->GetText());
    EXPECT_EQ(0, StrokesOn(Line(panel, "flying")));
    flying.OnObjectReachedPanel("flying_object0");
    panel->UpdateTaskTextByTask(flying);
    // The second update must not add a second stroke.
    panel->UpdateTaskTextByTask(flying);
    EXPECT_EQ(1, StrokesOn(Line(panel, "flying"))) << "one stroke however often it is updated";
    EXPECT_EQ(0xAA440600u, Line(panel, "flying")->GetColor());

    active.OnObjectFound("active_object0");
    active.OnObjectReachedPanel("active_object0");
    panel->UpdateTaskTextByTask(active);
    // A finished active task keeps its own colour but with alpha 0xAA.
    EXPECT_EQ(0xAA000066u, Line(panel, "active")->GetColor());
}

TEST_F(PanelTaskListTest, EveryStrokeBelongsToALiveLineAfterMeasuringAndRefilling)
{
    CPanel* panel = MakePanel();
    // Thirteen finished tasks give thirteen lines, including the overflow line.
    for (int i = 0; i < 13; ++i)
        AddTask("finished" + std::to_string(i), std::string(size_t(i + 1), 'A'), 0);
    panel->FillTaskList();
    panel->FillTaskList();  // the lines of the first filling are destroyed
    // The step lets the entities destroyed by the refill leave the manager.
    Step(0.1f);

    int strokes = 0;
    // Every sprite in the manager must hang under a line that the panel still returns under that
    // line's name.
    for (TIRQFramework::CEntity* entity : app.Manager().GetEntities()) {
        auto* stroke = dynamic_cast<TIRQFramework::CSpriteEntity*>(entity);
        if (!stroke)
            continue;
        ++strokes;
        auto* line = dynamic_cast<CTextEntity*>(stroke->GetParent());
        ASSERT_NE(nullptr, line) << "a stroke without its line";
        EXPECT_EQ(line, panel->GetTaskText(line->GetName()));
    }
    EXPECT_EQ(13, strokes) << "one stroke per finished line, none from measuring";
    Snapshot();  // drawing walks every stroke's parents
}

TEST_F(PanelTaskListTest, ARefillKeepsPlacesAndShowsTheCurrentTexts)
{
    CPanel* panel = MakePanel();
    AddTasksOfWidths(1, 12);
    CTask& changing = AddTask("changing", "AAAAAA", 1);
    panel->FillTaskList();
    std::map<std::string, palVector> before;
    for (int chars = 1; chars <= 12; ++chars)
        before[Key(chars)] = Line(panel, Key(chars))->GetPos();
    before["changing"] = Line(panel, "changing")->GetPos();

    // The changing task becomes finished between the two fillings.
    changing.OnObjectFound("changing_object0");
    changing.OnObjectReachedPanel("changing_object0");
    panel->FillTaskList();
    for (const auto& entry : before) {
        CTextEntity* line = Line(panel, entry.first);
        ASSERT_NE(nullptr, line);
        EXPECT_FLOAT_EQ(entry.second.x, line->GetX()) << entry.first;
        EXPECT_FLOAT_EQ(entry.second.y, line->GetY()) << entry.first;
    }
    // After the refill, the finished line carries exactly one stroke.
    EXPECT_EQ(1, StrokesOn(Line(panel, "changing")));
}

TEST_F(PanelTaskListTest, LinesFollowTheModesAndReportTheirScreenPlace)
{
    CPanel* panel = MakePanel();
    // The inventory mode is set before filling, so the new line starts hidden.
    panel->SetMode(PANEL_MODE_INVENTORY);
    AddTask("seen", "A", 1);
    panel->FillTaskList();
    CTextEntity* line = Line(panel, "seen");
    EXPECT_TRUE(line->IsHidden()) << "made while the mode hides the texts";
    panel->SetMode(PANEL_MODE_TASKS);
    EXPECT_FALSE(line->IsHidden());

    Step(0.5f);  // the bar has slid to 720
    const palVector at = panel->GetTaskTextPos("seen");
    // The screen place is the bar's place plus the line's offset: -300 and -10 added to the bar at
    // x 32 and y 720.
    EXPECT_FLOAT_EQ(32.0f - 300.0f, at.x);
    EXPECT_FLOAT_EQ(720.0f - 10.0f, at.y);

    // An unknown key gives a zero x and writes a log entry naming the key, with the quotes
    // escaped.
    const palVector nowhere = panel->GetTaskTextPos("unknown");
    EXPECT_FLOAT_EQ(0.0f, nowhere.x);
    EXPECT_NE(std::string::npos, log.Text().find("no task line for &quot;unknown&quot;"));
}

}  // namespace
