// The panel's modes: a tour through every mode change checked after the
// slides by the parts' places and flags and by a drawn frame per mode, the
// immediate first retraction, and many round trips that must leave every
// part exactly where one change leaves it.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "Norvane/Graphics/Animation.h"
#include "PanelFixture.h"
#include "framework/AnimationEffector.h"

namespace {

using Norvane::CGameObjectBase;
using paneltest::kUp;
using paneltest::PanelFixture;
using TIRQFramework::CAnimationEffector;

// The left group slides 200 units to the left in the comics and retracted modes and stays at home
// in every other mode, as ExpectLook checks.
const char* const kLeftGroup[] = {"left", "button_l_inventory", "button_l_hint", "button_down_l"};
// Each right-side part is paired with its own outward shift; in the comics and retracted modes,
// button_r ends 199 to the right of home, right 198 and button_down_r 197.
const std::pair<const char*, float> kRightGroup[] = {{"button_r", 199.0f}, {"right", 198.0f}, {"button_down_r", 197.0f}};
// These parts sink 50 below their home y only in the retracted mode; comics leaves them at home.
const char* const kSunkParts[] = {"background_comics", "Shadow", "drop_curtain"};
// The panel must report these names as ignored on the test point exactly when the sides are out,
// that is, in the comics and retracted modes.
const char* const kExcluded[] = {"button_l_hint", "button_l_inventory", "button_l_skip", "button_r"};

// The parts each mode hides and shows (Hide and Show) and makes visible
// and invisible (SetVisible).
struct ModeLook {
    EPanelMode mode;
    std::vector<const char*> hidden, shown, visible, invisible;
};
// No entry exists for the retracted mode, so ExpectLook checks no hidden or visible flags there.
// An empty list checks nothing for that category.
const ModeLook kLooks[] = {
    {PANEL_MODE_INVENTORY,
     {"button_l_hint", "button_l_skip", "button_down_l", "button_down_r", "drop_curtain"},
     {"button_l_inventory", "cornice"},
     {},
     {"background"}},
    {PANEL_MODE_TASKS,
     {"button_l_inventory", "button_l_skip", "button_down_r"},
     {"button_l_hint", "drop_curtain"},
     {"background"},
     {}},
    {PANEL_MODE_COMICS,
     {"button_down_l", "button_down_r", "drop_curtain", "cornice"},
     {},
     {"background_comics"},
     {"background"}},
    {PANEL_MODE_MINIGAME,
     {"button_l_hint", "button_l_inventory", "button_down_l", "button_down_r", "drop_curtain"},
     {"button_l_skip"},
     {},
     {"background", "background_comics"}},
    {PANEL_MODE_RAISED, {}, {"cornice"}, {}, {}},
};

class PanelModesTest : public PanelFixture
{
protected:
    // Looks the name up in the fixture's part table by a linear search. An unknown name throws, so
    // a misspelt name in the tables above fails the test instead of reading another part.
    static const paneltest::PanelPart& PartOf(const std::string& name)
    {
        for (const paneltest::PanelPart& part : paneltest::kParts)
            if (name == part.name)
                return part;
        throw std::runtime_error("no part " + name);
    }

    // Whether the part's colour shows at its home place in the window.
    static bool DrawnAtHome(const std::vector<uint32_t>& pixels, const std::string& name)
    {
        const paneltest::PanelPart& part = PartOf(name);
        // The home y is shifted by kUp before sampling. The colour must match exactly, so a part
        // covered by another part at that point reads as not drawn.
        return Pixel(pixels, int(part.x), int(part.y - kUp)) == part.colour;
    }

    // The live effectors among the object's children writing the track.
    static int EffectorsOn(const CGameObjectBase* object, int track)
    {
        // Each child that is a live effector with at least one key on the track adds one; the
        // boolean adds 0 or 1.
        int count = 0;
        for (const TIRQFramework::CEntity* child : object->GetChilds())
            if (auto* effector = dynamic_cast<const CAnimationEffector*>(child))
                count += !effector->IsDestroyed() && effector->GetKeyCount(track) > 0;
        return count;
    }

    float CorniceHotSpotY(CPanel* panel)
    {
        float x = 0, y = 0;
        // The x of the hot spot is discarded; only y matters, because the tasks mode moves the
        // cornice's hot spot by 6.
        Object(panel, "cornice")->GetAnimation()->GetHotSpot(&x, &y);
        return y;
    }

    // Checks the look of the mode the panel is in after its slides ended;
    // barY is where the bar must stand.
    void ExpectLook(CPanel* panel, EPanelMode mode, float barY, float corniceHome)
    {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // The sides go out in both the comics and retracted modes, but only the retracted mode
        // sinks the lower parts.
        const bool out = mode == PANEL_MODE_COMICS || mode == PANEL_MODE_RETRACTED;
        for (const char* name : kLeftGroup)
            EXPECT_FLOAT_EQ(PartOf(name).x - (out ? 200.0f : 0.0f), Object(panel, name)->GetX()) << name;
        for (const auto& entry : kRightGroup)
            EXPECT_FLOAT_EQ(PartOf(entry.first).x + (out ? entry.second : 0.0f), Object(panel, entry.first)->GetX())
                << entry.first;
        for (const char* name : kSunkParts)
            EXPECT_FLOAT_EQ(PartOf(name).y + (mode == PANEL_MODE_RETRACTED ? 50.0f : 0.0f), Object(panel, name)->GetY())
                << name;
        // The caller passes the bar's height because it depends on the modes entered before this
        // one (see barBase in the tour).
        EXPECT_FLOAT_EQ(barY, Object(panel, "background")->GetY());
        for (const char* name : kExcluded)
            EXPECT_EQ(out, panel->IsIgnoredOnTestPoint(name)) << name;

        // The help button is shown in the mini-game mode and hidden in every other mode checked
        // here.
        EXPECT_EQ(mode == PANEL_MODE_MINIGAME, !Object(panel, "button_help")->GetHiddenFlag());
        for (const ModeLook& look : kLooks) {
            // At most one entry matches; the retracted mode matches none.
            if (look.mode != mode)
                continue;
            for (const char* name : look.hidden)
                EXPECT_TRUE(Object(panel, name)->GetHiddenFlag()) << name << " hidden";
            for (const char* name : look.shown)
                EXPECT_FALSE(Object(panel, name)->GetHiddenFlag()) << name << " shown";
            for (const char* name : look.visible)
                EXPECT_TRUE(Object(panel, name)->IsVisible()) << name << " visible";
            for (const char* name : look.invisible)
                EXPECT_FALSE(Object(panel, name)->IsVisible()) << name << " invisible";
        }
        // Modes 0, 1 and 3 set the mini-game flag; the others keep it.
        if (mode == PANEL_MODE_INVENTORY || mode == PANEL_MODE_TASKS || mode == PANEL_MODE_MINIGAME)
            EXPECT_EQ(mode == PANEL_MODE_MINIGAME, panel->IsInMiniGame());
        if (mode == PANEL_MODE_INVENTORY)
            EXPECT_FLOAT_EQ(0.0f, panel->GetDelayTimer());
        if (mode == PANEL_MODE_TASKS)
            EXPECT_FLOAT_EQ(corniceHome + 6.0f, CorniceHotSpotY(panel));
        if (mode == PANEL_MODE_COMICS)
            EXPECT_FLOAT_EQ(1.0f, Object(panel, "background_comics")->GetOpacity());
        // One effector at most on each property of every part.
        for (const paneltest::PanelPart& part : paneltest::kParts)
            for (int track : {CAnimationEffector::TRACK_X, CAnimationEffector::TRACK_Y, CAnimationEffector::TRACK_OPACITY})
                EXPECT_LE(EffectorsOn(Object(panel, part.name), track), 1) << part.name << " track " << track;
    }

    // A few pixels of the drawn frame that tell the mode apart.
    void ExpectPixels(CPanel* panel, EPanelMode mode)
    {
        SCOPED_TRACE("snapshot of mode " + std::to_string(mode));
        // Each snapshot is taken under the mode's own name, for example "mode-3".
        const std::vector<uint32_t> pixels = Snapshot("mode-" + std::to_string(mode));
        switch (mode) {
        case PANEL_MODE_INVENTORY:
            EXPECT_FALSE(DrawnAtHome(pixels, "background"));
            EXPECT_TRUE(DrawnAtHome(pixels, "button_l_inventory"));
            EXPECT_FALSE(DrawnAtHome(pixels, "button_l_hint"));
            break;
        case PANEL_MODE_TASKS:
            EXPECT_TRUE(DrawnAtHome(pixels, "background"));
            EXPECT_TRUE(DrawnAtHome(pixels, "button_l_hint"));
            EXPECT_EQ(PartOf("cornice").colour, Pixel(pixels, 60, 40 - 6)) << "the cornice drawn 6 higher";
            break;
        case PANEL_MODE_COMICS:
            EXPECT_TRUE(DrawnAtHome(pixels, "background_comics"));
            EXPECT_FALSE(DrawnAtHome(pixels, "left"));
            EXPECT_FALSE(DrawnAtHome(pixels, "button_r"));
            EXPECT_FALSE(DrawnAtHome(pixels, "background"));
            break;
        case PANEL_MODE_MINIGAME:
            EXPECT_TRUE(DrawnAtHome(pixels, "button_l_skip"));
            EXPECT_TRUE(DrawnAtHome(pixels, "button_help"));
            EXPECT_FALSE(DrawnAtHome(pixels, "background"));
            break;
        case PANEL_MODE_RAISED:
            // The raised mode does not set the bar's visibility, so the bar shows at home exactly
            // when the previous mode left it visible.
            EXPECT_EQ(Object(panel, "background")->IsVisible(), DrawnAtHome(pixels, "background"));
            // The raised mode keeps whatever hot spot an earlier tasks mode left, so the cornice
            // is accepted either at home or 6 higher.
            EXPECT_TRUE(DrawnAtHome(pixels, "cornice") || Pixel(pixels, 60, 40 - 6) == PartOf("cornice").colour);
            break;
        case PANEL_MODE_RETRACTED:
            EXPECT_FALSE(DrawnAtHome(pixels, "left"));
            EXPECT_FALSE(DrawnAtHome(pixels, "Shadow"));
            break;
        // Modes without a case here, such as the initial mode, check nothing.
        default:
            break;
        }
    }

    // Every part's place and the cornice's hot spot.
    std::map<std::string, std::vector<float>> Places(CPanel* panel)
    {
        // Values are keyed by part name, so two results compare name by name regardless of the
        // order of the part table.
        std::map<std::string, std::vector<float>> places;
        for (const paneltest::PanelPart& part : paneltest::kParts) {
            const CGameObjectBase* object = Object(panel, part.name);
            places[part.name] = {object->GetX(), object->GetY()};
        }
        // The hot spot is stored under a key that is not a part name, so it joins the comparison
        // without clashing with a part.
        places["cornice hot spot"] = {CorniceHotSpotY(panel)};
        return places;
    }
};

TEST_F(PanelModesTest, ATourOfEveryChangeSettlesIntoEachModesLook)
{
    CPanel* panel = MakeShownPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(PANEL_MODE_NONE, panel->GetMode());
    // Taken before any mode change, this is the reference for the tasks mode's lift of 6.
    const float corniceHome = CorniceHotSpotY(panel);

    // Every mode is entered from several others; 2 and 5 are left into
    // every mode, and into each other.
    const EPanelMode tour[] = {1, 0, 2, 5, 2, 1, 4, 5, 3, 5, 0, 3, 4, 1, 2, 0, 5, 1, 3, 2, 4, 2, 3, 0, 4, 0, 1, 5, 4, 3, 1};
    // Holds the modes whose frame has already been checked; only the first entry into each mode is
    // snapshot.
    std::set<EPanelMode> snapped;
    // The bar keeps the height of the last mode that set one. Modes 0 and 3 set 797 and modes 1
    // and 4 set 720, while 2 and 5 keep the old value, and the retracted mode adds 50. For
    // example, the tour's 1 gives 720, then 0 gives 797, then 2 keeps 797, and then 5 gives 847.
    float barBase = PartOf("background").y;
    for (EPanelMode mode : tour) {
        panel->SetMode(mode);
        // One callback, "mode N", is expected per change.
        EXPECT_EQ("mode " + std::to_string(mode), Calls());
        if (mode == 0 || mode == 3)
            barBase = 797.0f;
        else if (mode == 1 || mode == 4)
            barBase = 720.0f;
        // Together the two steps, 0.35 s in all, let every slide end before the look is checked.
        Step(0.3f);
        Step(0.05f);
        ExpectLook(panel, mode, barBase + (mode == PANEL_MODE_RETRACTED ? 50.0f : 0.0f), corniceHome);
        if (snapped.insert(mode).second)
            ExpectPixels(panel, mode);
    }
    // Six distinct modes, 0 to 5, so the tour must have entered each of them at least once.
    EXPECT_EQ(6u, snapped.size());
}

TEST_F(PanelModesTest, TheSameModeAgainDoesNothingAndTheScriptSeesTheNewMode)
{
    CPanel* panel = MakeShownPanel();
    panel->SetMode(PANEL_MODE_TASKS);
    EXPECT_EQ("mode 1", Calls()) << "GetMode answers the new mode during the callback";
    // Setting the current mode again makes no callback.
    panel->SetMode(PANEL_MODE_TASKS);
    EXPECT_EQ("", Calls());

    // A mode outside the table is stored and told, and hides the help.
    Object(panel, "button_help")->Show();
    panel->SetMode(7);
    EXPECT_EQ(7, panel->GetMode());
    EXPECT_EQ("mode 7", Calls());
    EXPECT_TRUE(Object(panel, "button_help")->GetHiddenFlag());
}

TEST_F(PanelModesTest, TheFirstRetractionSinksTheLowerPartsAtOnceLaterOnesSlide)
{
    CPanel* panel = MakeShownPanel();
    // On the first retraction from the shown panel there is no step at all; the lower parts and
    // the bar already stand 50 lower.
    panel->SetMode(PANEL_MODE_RETRACTED);
    for (const char* name : kSunkParts)
        EXPECT_FLOAT_EQ(PartOf(name).y + 50.0f, Object(panel, name)->GetY()) << name;
    EXPECT_FLOAT_EQ(770.0f, Object(panel, "background")->GetY());

    // Raising and waiting 0.35 s brings Shadow back home, so the next retraction is not the first
    // one.
    panel->SetMode(PANEL_MODE_RAISED);
    Step(0.35f);
    EXPECT_FLOAT_EQ(PartOf("Shadow").y, Object(panel, "Shadow")->GetY());
    panel->SetMode(PANEL_MODE_RETRACTED);
    // After 0.15 s the later retraction is still under way, so Shadow stands strictly between home
    // and 50 lower.
    Step(0.15f);
    const float halfway = Object(panel, "Shadow")->GetY();
    EXPECT_GT(halfway, PartOf("Shadow").y);
    EXPECT_LT(halfway, PartOf("Shadow").y + 50.0f);
    // A further 0.2 s, 0.35 s in all, ends the slide.
    Step(0.2f);
    EXPECT_FLOAT_EQ(PartOf("Shadow").y + 50.0f, Object(panel, "Shadow")->GetY());
}

TEST_F(PanelModesTest, AThousandChangesLeaveEveryPartWhereOneChangeLeavesIt)
{
    CPanel* panel = MakeShownPanel();
    panel->SetMode(PANEL_MODE_TASKS);
    // Half a second after one change to the tasks mode gives the reference places.
    Step(0.5f);
    const auto once = Places(panel);

    // Changes come during slides as well as after them; 2 and 5 follow each
    // other often.
    const EPanelMode cycle[] = {2, 5, 2, 1, 5, 0, 2, 3, 5, 4, 2, 5, 1, 4, 0, 3, 1};
    // Each change is followed by 0, 1, 3 or 7 updates of 0.05 s in turn. Zero or one update
    // interrupts a slide, while seven updates, 0.35 s, lets it end.
    const int frames[] = {0, 1, 3, 7};
    int change = 0;
    // The loop continues past 1000 changes until the cycle has just set the tasks mode, so the
    // final mode matches the reference taken after one change.
    while (change < 1000 || panel->GetMode() != PANEL_MODE_TASKS) {
        // The index wraps around the 17-entry cycle; the tasks mode, 1, sits at indexes 3 and 12.
        panel->SetMode(cycle[change % (sizeof cycle / sizeof *cycle)]);
        for (int frame = 0; frame < frames[change % 4]; ++frame)
            app.Manager().Update(0.05f);
        ++change;
    }
    // The result is discarded only to clear the thousand recorded callbacks.
    Calls();
    Step(0.5f);
    const auto after = Places(panel);
    for (const auto& entry : once)
        for (size_t i = 0; i < entry.second.size(); ++i)
            EXPECT_FLOAT_EQ(entry.second[i], after.at(entry.first)[i]) << entry.first << " value " << i;

    // The finished effectors do not pile up on the parts.
    for (const paneltest::PanelPart& part : paneltest::kParts)
        EXPECT_LE(Object(panel, part.name)->GetChilds().size(), 5u) << part.name;
}

TEST_F(PanelModesTest, TheHintButtonLeavesWithItsGroupWhileItsCountdownHoldsIt)
{
    CPanel* panel = MakeShownPanel();
    panel->SetMode(PANEL_MODE_TASKS);
    Step(0.35f);
    // Pressing Hint starts the button's countdown, which sets its paused flag.
    panel->ButtonPress("Hint");
    ASSERT_TRUE(Object(panel, "button_l_hint")->GetPausedFlag());

    // The retraction must still move the paused hint button out with its group.
    panel->SetMode(PANEL_MODE_RETRACTED);
    Step(0.35f);
    EXPECT_FLOAT_EQ(PartOf("button_l_hint").x - 200.0f, Object(panel, "button_l_hint")->GetX());
    EXPECT_FALSE(DrawnAtHome(Snapshot("retracted-during-countdown"), "button_l_hint"));

    // A slide begun before the countdown stopped the button ends too.
    panel->SetDelayTimer(0.0f);
    panel->SetMode(PANEL_MODE_TASKS);
    // After 0.1 s the hint button is partway home when the countdown starts again with 30.
    Step(0.1f);
    ASSERT_LT(Object(panel, "button_l_hint")->GetX(), PartOf("button_l_hint").x) << "on its way back";
    panel->SetDelayTimer(30.0f);
    // The slide already under way must still end at home despite the new countdown.
    Step(0.35f);
    EXPECT_FLOAT_EQ(PartOf("button_l_hint").x, Object(panel, "button_l_hint")->GetX());
    EXPECT_FLOAT_EQ(PartOf("left").x, Object(panel, "left")->GetX());
}

TEST_F(PanelModesTest, BetweenComicsAndRetractedEachPropertyHasOneWriter)
{
    CPanel* panel = MakeShownPanel();
    // The panel switches to retracted 0.1 s into the comics slide, so both modes' effectors could
    // overlap on the same parts.
    panel->SetMode(PANEL_MODE_COMICS);
    Step(0.1f);
    panel->SetMode(PANEL_MODE_RETRACTED);
    // X and y effectors together number at most two, that is, at most one writer per axis.
    for (const char* name : {"left", "button_r", "right", "button_down_r", "Shadow", "background"})
        EXPECT_LE(EffectorsOn(Object(panel, name), CAnimationEffector::TRACK_X) +
                      EffectorsOn(Object(panel, name), CAnimationEffector::TRACK_Y),
                  2)
            << name;
    EXPECT_EQ(1, EffectorsOn(Object(panel, "left"), CAnimationEffector::TRACK_X));
    EXPECT_EQ(1, EffectorsOn(Object(panel, "background_comics"), CAnimationEffector::TRACK_OPACITY));
    Step(0.35f);
    // The current hot spot is passed because the tasks mode was never entered; the retracted check
    // does not use it. The bar stands at 770.
    ExpectLook(panel, PANEL_MODE_RETRACTED, 770.0f, CorniceHotSpotY(panel));
    // Going from retracted back to comics keeps the sides out while raising the rest.
    panel->SetMode(PANEL_MODE_COMICS);
    Step(0.35f);
    EXPECT_FLOAT_EQ(PartOf("left").x - 200.0f, Object(panel, "left")->GetX()) << "comics keeps the sides out";
}

}  // namespace
