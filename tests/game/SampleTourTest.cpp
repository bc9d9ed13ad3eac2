// The sample game played end to end by its tour (sample/tour.txt) through
// the tour player, as `make run` plays it without a display: the tour's
// step rows in order, the screens the game passed through, the player list
// and the player's state file with their checksums, the snapshots of each
// screen, and a second run that goes on from the saved progress. Sections
// of the tour whose screen class the build lacks are passed over by the
// tour and by the game alike; the expectations follow the tour's own rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Norvane/Core/XML/XMLDocument.h"
#include "host/Image.h"
#include "host/ImageFormats.h"
#include "src/Base/GameManager.h"
#include "support/ChildProcess.h"
#include "support/LogText.h"
#include "support/FileContents.h"
#include "tests/game/SampleRunFixture.h"
#include "tools/sampletour/TourScript.h"

namespace fs = std::filesystem;

namespace {

using sample_run::ColourAt;
using sample_run::CountIn;
using sample_run::Near;
using sample_run::Rgb;

// ---- The tour file's reader ----

struct BadTour {
    const char* text;
    const char* error;
};

TEST(TourScript, ReadsEveryStepAndPairsNestedSections)
{
    const tour::ParseResult result = tour::ParseTour(
        "# a comment\n"
        "\n"
        "wait 3\n"
        "when A ~= nil\n"
        "  click 10 20\n"
        "  when B\n"
        "    key Escape\n"
        "  end\n"
        "end\n"
        "until 50 Sample.screenName == \"menu\"\n"
        "type Ada Lovelace\n"
        "snapshot menu\n"
        "lua Log('x')\n"
        "move 1 2\n");
    ASSERT_EQ("", result.error);
    const std::vector<tour::Verb> verbs = {tour::Verb::Wait,  tour::Verb::When, tour::Verb::Click,   tour::Verb::When,
                                           tour::Verb::Key,   tour::Verb::End,  tour::Verb::End,     tour::Verb::Until,
                                           tour::Verb::Type,  tour::Verb::Snapshot, tour::Verb::Lua, tour::Verb::Move};
    ASSERT_EQ(verbs.size(), result.steps.size());
    for (size_t i = 0; i < verbs.size(); ++i)
        EXPECT_EQ(verbs[i], result.steps[i].verb) << "step " << i;
    EXPECT_EQ(3, result.steps[0].line);
    EXPECT_EQ(6u, result.steps[1].endIndex) << "the outer section ends at the second end";
    EXPECT_EQ(5u, result.steps[3].endIndex);
    EXPECT_EQ(10, result.steps[2].x);
    EXPECT_EQ(20, result.steps[2].y);
    EXPECT_EQ(50, result.steps[7].frames);
    EXPECT_EQ("Sample.screenName == \"menu\"", result.steps[7].argument);
    EXPECT_EQ("Ada Lovelace", result.steps[8].argument);
}

TEST(TourScript, RefusesMalformedToursWithTheLine)
{
    const BadTour cases[] = {
        {"wait\n", "line 1: wait needs a number of frames"},
        {"wait -2\n", "line 1: wait needs a number of frames"},
        {"wait 2x\n", "line 1: wait needs a number of frames"},
        {"\nclick 10\n", "line 2: click needs x and y"},
        {"until 0 true\n", "line 1: until needs a positive number of frames"},
        {"until 5\n", "line 1: until needs an expression"},
        {"snapshot ../up\n", "line 1: a snapshot name is one word without folders"},
        {"key\n", "line 1: key needs an argument"},
        {"end\n", "line 1: end without when"},
        {"wait 1\nwhen x\nwait 1\n", "line 2: when without end"},
        {"jump 3\n", "line 1: unknown step \"jump\""},
    };
    for (const BadTour& c : cases) {
        const tour::ParseResult result = tour::ParseTour(c.text);
        EXPECT_EQ(c.error, result.error) << c.text;
        EXPECT_TRUE(result.steps.empty()) << c.text;
    }
}

// An expression or script text that does not compile stops the tour before
// it starts: as a condition it would keep the value of the one before it,
// so "when (" would answer yes and "until 3 (" would pass.
TEST(TourScript, RefusesExpressionsAndScriptsThatDoNotCompile)
{
    const BadTour cases[] = {
        {"when true\nend\nwhen (\nend\n", "line 3: the expression does not compile: "},
        {"wait 1\nuntil 3 (\n", "line 2: the expression does not compile: "},
        {"until 3 Sample.screenName ==\n", "line 1: the expression does not compile: "},
        {"until 3 x == == y\n", "line 1: the expression does not compile: "},
        {"\n\nlua if then\n", "line 3: the script does not compile: "},
    };
    for (const BadTour& c : cases) {
        const tour::ParseResult result = tour::ParseTour(c.text);
        EXPECT_EQ(0u, result.error.rfind(c.error, 0)) << c.text << " gave: " << result.error;
        EXPECT_GT(result.error.size(), std::string(c.error).size()) << "the compiler's message follows";
        EXPECT_TRUE(result.steps.empty()) << c.text;
    }
}

// ---- The tour played ----

// What the plain log tells of one tour: the step rows' numbers in order,
// which sections ran, and the snapshots saved.
struct TourLog {
    std::vector<int> steps;
    std::map<std::string, bool> sections;  // the section's condition: whether it ran
    std::vector<std::string> snapshots;
    bool ended = false;
    bool failed = false;
};

TourLog ReadTourLog(const std::string& log)
{
    TourLog result;
    const std::string step = "Tour step ", snapshot = "Tour snapshot ";
    for (const std::string& line : Lines(log)) {
        if (line.rfind(step, 0) == 0) {
            result.steps.push_back(std::stoi(line.substr(step.size())));
            const std::string::size_type when = line.find(": when ");
            if (when != std::string::npos) {
                const std::string::size_type open = line.rfind(" (");
                result.sections[line.substr(when + 7, open - when - 7)] = line.compare(open, 6, " (yes)") == 0;
            }
        } else if (line.rfind(snapshot, 0) == 0) {
            result.snapshots.push_back(line.substr(snapshot.size(), line.find(':') - snapshot.size()));
        } else if (line == "Tour ended.") {
            result.ended = true;
        } else if (line.rfind("Tour failed", 0) == 0) {
            result.failed = true;
        }
    }
    return result;
}

// A pixel of a screen's snapshot whose colour the sample's own pictures
// fix.
struct Probe {
    const char* snapshot;
    const char* what;
    int x, y;
    Rgb colour;
    int tolerance;
};

const Probe kProbes[] = {
    {"logo", "the logo's plate", 342, 384, {20, 51, 82}, 14},
    {"logo", "the dark around the logo", 100, 100, {0, 0, 0}, 4},
    {"players", "the courtyard's night sky", 20, 20, {13, 15, 41}, 10},
    {"menu", "the sky at the top", 20, 20, {14, 20, 58}, 12},
    {"menu", "the moon", 824, 160, {245, 237, 199}, 12},
    {"menu", "the hill", 600, 740, {12, 40, 23}, 12},
    {"loading", "the courtyard's night sky", 20, 20, {13, 15, 41}, 10},
    {"level_a", "the study's wall", 20, 20, {198, 167, 121}, 12},
    {"level_a", "the panel's parchment", 700, 690, {242, 227, 184}, 14},
    {"pause", "the study's wall behind the dark backdrop", 20, 20, {79, 67, 48}, 12},
    {"lock", "the lock", 512, 406, {217, 179, 64}, 16},
    // The countdown's gauge left of the hint (then skip) button: empty just
    // after the hint, nearly full in the skip's two seconds (of a
    // two-minute scale), its finished look once that wait is over.
    {"hint", "the hint's wait: the gauge still empty", 16, 712, {31, 20, 15}, 14},
    {"hint", "the hint's wait: the gauge's fill not yet risen", 16, 734, {31, 20, 15}, 14},
    {"skip_wait", "the skip's wait: the gauge's fill high", 16, 690, {250, 199, 56}, 16},
    {"skip_wait", "the skip's wait: the gauge's fill at its foot", 16, 734, {250, 199, 56}, 16},
    {"lock", "the skip's wait over: the gauge's finished look", 16, 712, {255, 242, 153}, 16},
    {"minigame", "the first lantern, lit", 312, 424, {255, 217, 89}, 24},
    {"minigame", "the last lantern, lit", 712, 424, {255, 217, 89}, 24},
    {"tool", "the crowbar in hand beside the mouse", 720, 470, {191, 51, 46}, 20},
    {"level_b", "the garden's sky", 20, 20, {112, 170, 229}, 12},
    {"level_b", "the ring's band", 139, 185, {243, 199, 64}, 16},
};

// Whole-picture checks: a screen is more than a black frame, and some
// screens show text of a known colour somewhere in a box.
struct TextBox {
    const char* snapshot;
    const char* what;
    int x0, y0, x1, y1;
    bool (*colour)(Rgb);
    int atLeast;
};

bool Yellow(Rgb c) { return c.r > 200 && c.g > 170 && c.b < 160; }
bool Red(Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool PaleYellow(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 100 && c.b < 200; }
bool Saturated(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60; }
bool White(Rgb c) { return std::min({c.r, c.g, c.b}) > 200; }
bool Dark(Rgb c) { return std::max({c.r, c.g, c.b}) < 90; }

const TextBox kBoxes[] = {
    {"menu", "the title", 312, 30, 712, 90, Yellow, 400},
    {"menu", "the emblem's answer", 40, 365, 240, 395, Yellow, 40},
    {"menu", "the emblem's red button", 120, 260, 160, 300, [](Rgb c) { return c.r > 150 && c.b < 90; }, 1000},
    {"players", "the title", 312, 70, 712, 110, Yellow, 200},
    {"movie", "the moving colour bars", 256, 256, 768, 512, Saturated, 30000},
    {"pause", "the word PAUSE", 400, 270, 624, 320, Red, 100},
    {"loading", "the prompt under the bar", 440, 686, 585, 708, White, 60},
    {"level_a", "the panel's task list", 205, 695, 400, 760, Dark, 60},
    {"hint", "the hint's sparks round the chest", 680, 380, 840, 540, Yellow, 800},
    {"level_b", "the thirteenth task above the bar", 8, 28, 70, 52, Dark, 60},
    {"credits", "the roll's titles", 0, 0, 1024, 768, PaleYellow, 50},
};

host::Image ReadPng(const fs::path& path)
{
    const std::string bytes = FileContents(path);
    host::Image image;
    host::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
    return image;
}

// The tour player in a run folder of its own.
class SampleTour : public sample_run::Fixture
{
protected:
    SampleTour() : Fixture(SAMPLE_TOUR_PROGRAM, "sample_tour") {}

    // Plays the tour file; the plain log of this run is returned in log.
    int Play(const fs::path& tourFile, std::string& log)
    {
        fs::remove(DataFolder() / "app.log");
        std::map<std::string, std::string> variables = Environment();
        variables["GAME_DISPLAY_OVERRIDE"] = "1600x1200";
        const int code = RunProgram((m_run / "sample_tour").string(), m_run.string(), variables, Stderr().string(),
                                    {tourFile.string(), Shots().string()});
        log = FileContents(DataFolder() / "app.log");
        return code;
    }

    int PlayText(const std::string& text, std::string& log)
    {
        const fs::path file = fs::path(m_root.Path()) / "tour.txt";
        std::ofstream(file) << text;
        return Play(file, log);
    }

    fs::path Players() const { return DataFolder() / "data"; }
    fs::path Shots() const { return fs::path(m_root.Path()) / "shots"; }

    // The players screen as the tour left it twice: with Ada typed into the
    // name field (players_name), and once "New player" took the name and
    // emptied the field (players). The typed name is drawn in the field,
    // and the "New player" title keeps inside its plate's rim (the plate
    // spans x 332 to 492; its rim takes the outer 4 pixels).
    void ExpectPlayersScreenDrawsTheNameAndFitsItsTitles(const std::set<std::string>& taken)
    {
        ASSERT_TRUE(taken.count("players_name"));
        ASSERT_TRUE(taken.count("players"));
        const host::Image typed = ReadPng(Shots() / "players_name.png");
        const host::Image emptied = ReadPng(Shots() / "players.png");
        // The field where Sample.ShowPlayers puts it: at (387, 140), 250 x 36.
        int changed = 0;
        for (int y = 140; y < 176; ++y)
            for (int x = 387; x < 637; ++x)
                changed += Near(ColourAt(typed, x, y), ColourAt(emptied, x, y), 40) ? 0 : 1;
        EXPECT_GE(changed, 200) << "the name typed into the field is drawn";
        for (const host::Image* shot : {&typed, &emptied}) {
            SCOPED_TRACE(shot == &typed ? "players_name" : "players");
            EXPECT_GE(CountIn(*shot, 336, 616, 488, 664, White), 100) << "the title of \"New player\"";
            EXPECT_EQ(0, CountIn(*shot, 300, 616, 336, 664, White) + CountIn(*shot, 488, 616, 530, 664, White))
                << "the title of \"New player\" runs past its plate";
        }
    }
};

// The element's checksum as stored beside it, and as computed again.
void ExpectChecksum(const fs::path& file, const std::string& element)
{
    Norvane::XMLDocument document("");
    ASSERT_TRUE(document.Load(file.string())) << file;
    const Norvane::XMLDocument::XMLElement* covered = nullptr;
    const Norvane::XMLDocument::XMLElement* checksum = nullptr;
    for (const auto& child : document.GetRootElement()->GetElementList()) {
        if (child->GetName() == element)
            covered = child.get();
        if (child->GetName() == "Checksum")
            checksum = child.get();
    }
    ASSERT_NE(nullptr, covered) << file;
    ASSERT_NE(nullptr, checksum) << file;
    EXPECT_EQ(CGameManager::ComputeChecksum(covered), checksum->GetAttributeValue("Value")) << file;
}

// Every State element's name and value in a state file.
std::map<std::string, std::string> States(const fs::path& file)
{
    std::map<std::string, std::string> states;
    Norvane::XMLDocument document("");
    if (!document.Load(file.string()))
        return states;
    std::vector<const Norvane::XMLDocument::XMLElement*> open = {document.GetRootElement()};
    while (!open.empty()) {
        const Norvane::XMLDocument::XMLElement* element = open.back();
        open.pop_back();
        if (element->GetName() == "State" && element->GetAttribute("Name") && element->GetAttribute("Value"))
            states[element->GetAttribute("Name")->value] = element->GetAttribute("Value")->value;
        for (const auto& child : element->GetElementList())
            open.push_back(child.get());
    }
    return states;
}

TEST_F(SampleTour, PlaysEveryScreenKeepsTheProgressAndGoesOnFromItNextTime)
{
    std::string log;
    ASSERT_EQ(0, Play(fs::path(SAMPLE_FOLDER) / "tour.txt", log)) << FileContents(Stderr()) << log;
    const TourLog tour = ReadTourLog(log);
    EXPECT_TRUE(tour.ended);
    EXPECT_FALSE(tour.failed);
    ASSERT_FALSE(tour.steps.empty());
    for (size_t i = 1; i < tour.steps.size(); ++i)
        EXPECT_LT(tour.steps[i - 1], tour.steps[i]) << "the step rows come in the tour's order";

    const std::string page = FileContents(DataFolder() / "Log.html");
    EXPECT_EQ(std::string::npos, page.find("Lua error")) << page;

    // The screens, in the order the sections that ran show them.
    auto ran = [&](const std::string& condition) { return tour.sections.count(condition) && tour.sections.at(condition); };
    const bool players = ran("CreatePlayersScreen ~= nil");
    const bool levels = ran("Sample.LevelsAvailable()");
    const bool credits = ran("CreateCreditsScreen ~= nil");
    std::vector<std::string> screens;
    if (ran("CreateLogoScreen ~= nil"))
        screens.push_back("Lua: screen: logo");
    if (ran("CreateMovieScreen ~= nil"))
        screens.push_back("Lua: screen: intro");
    if (players)
        screens.insert(screens.end(), {"Lua: screen: players", "Lua: new player: Ada", "Lua: player: Ada"});
    screens.insert(screens.end(), {"Lua: screen: menu", "Lua: emblem: emblem pressed"});
    if (levels) {
        screens.insert(screens.end(), {"Lua: screen: LevelA", "Lua: found: key", "Lua: found: shell_3",
                                       "Lua: inventory button: Pause", "Lua: tool found: crowbar",
                                       "Lua: tool in hand: crowbar", "Lua: found: chest", "Lua: last item: chest",
                                       "Lua: screen: lock", "Lua: lock skipped", "Lua: done: LevelA"});
        if (ran("CreateScriptedScreen ~= nil"))
            screens.insert(screens.end(), {"Lua: screen: minigame", "Lua: lanterns lit"});
        screens.insert(screens.end(), {"Lua: done: MiniGame", "Lua: screen: menu", "Lua: screen: LevelB",
                                       "Lua: found: ring", "Lua: found: butterfly", "Lua: done: LevelB"});
    }
    if (credits)
        screens.insert(screens.end(), {"Lua: screen: credits", "Lua: screen: menu"});
    screens.push_back("Lua: exit");
    EXPECT_TRUE(InOrder(page, screens));

    // The player list and the player's progress, both checksummed.
    const std::string player = players ? "Ada" : "Player";
    const fs::path stateFile = Players() / (player + "_state.xml");
    ExpectChecksum(Players() / "users.xml", "Profiles");
    ExpectChecksum(stateFile, "Data");
    EXPECT_NE(std::string::npos, FileContents(Players() / "users.xml").find("CurrentPlayer=\"" + player + "\""));
    std::map<std::string, std::string> expected;
    if (levels)
        expected = {{"LevelA", "done"}, {"MiniGame", "done"}, {"LevelB", "done"}};
    std::map<std::string, std::string> progress;
    for (const auto& state : States(stateFile))
        if (state.first == "LevelA" || state.first == "MiniGame" || state.first == "LevelB")
            progress.insert(state);
    EXPECT_EQ(expected, progress);

    // Each snapshot shows its screen.
    std::set<std::string> taken(tour.snapshots.begin(), tour.snapshots.end());
    EXPECT_TRUE(taken.count("menu"));
    if (levels)
        for (const char* name : {"level_a", "pause", "hint", "tool", "skip_wait", "lock", "level_b"})
            EXPECT_TRUE(taken.count(name)) << name;
    for (const std::string& name : tour.snapshots) {
        const host::Image image = ReadPng(Shots() / (name + ".png"));
        ASSERT_EQ(1024, image.width) << name;
        ASSERT_EQ(768, image.height) << name;
        int dark = 0;
        for (uint32_t pixel : image.pixels)
            dark += (pixel & 0xF0F0F0) == 0 ? 1 : 0;
        // The logo, the movie and the credits stand on black.
        const bool onBlack = name == "logo" || name == "movie" || name == "credits";
        EXPECT_LT(dark, image.width * image.height * (onBlack ? 95 : 50) / 100) << name << " is not a black frame";
    }
    for (const Probe& probe : kProbes) {
        if (!taken.count(probe.snapshot))
            continue;
        const host::Image image = ReadPng(Shots() / (std::string(probe.snapshot) + ".png"));
        EXPECT_TRUE(Near(probe.colour, ColourAt(image, probe.x, probe.y), probe.tolerance))
            << probe.snapshot << ": " << probe.what;
    }
    for (const TextBox& box : kBoxes) {
        if (!taken.count(box.snapshot))
            continue;
        const host::Image image = ReadPng(Shots() / (std::string(box.snapshot) + ".png"));
        EXPECT_GE(CountIn(image, box.x0, box.y0, box.x1, box.y1, box.colour), box.atLeast)
            << box.snapshot << ": " << box.what;
    }
    if (players)
        ExpectPlayersScreenDrawsTheNameAndFitsItsTitles(taken);

    // A second run: the same player is current, the progress is there, and
    // the menu's Play goes where the first run stopped.
    const std::string next = levels ? "Credits" : "LevelA";
    std::string second;
    ASSERT_EQ(0, PlayText("when CreatePlayersScreen ~= nil\n"
                          "    until 600 Sample.screenName == \"players\"\n"
                          "    wait 10\n"
                          "    click 612 640\n"
                          "end\n"
                          "until 600 Sample.screenName == \"menu\"\n"
                          "until 1 GM:GetCurrPlayer().name == \"" + player + "\"\n"
                          "until 1 Sample.NextStep() == \"" + next + "\"\n"
                          "wait 10\n"
                          "click 512 510\n",
                          second))
        << FileContents(Stderr()) << second;
    EXPECT_TRUE(ReadTourLog(second).ended);
    EXPECT_EQ(expected.size(), [&] {
        size_t kept = 0;
        for (const auto& state : States(stateFile))
            kept += expected.count(state.first);
        return kept;
    }()) << "the second run keeps the progress";
}

// The tour player refuses such a tour as unreadable, naming the line, and
// plays none of it.
TEST_F(SampleTour, StopsOnAnExpressionThatDoesNotCompileNamingItsLine)
{
    std::string log;
    EXPECT_EQ(2, PlayText("wait 1\nuntil 3 true\nuntil 3 (\nwait 1\n", log)) << log;
    const std::string error = FileContents(Stderr());
    EXPECT_NE(std::string::npos, error.find("line 3: the expression does not compile")) << error;
    EXPECT_TRUE(ReadTourLog(log).steps.empty()) << log;
}

// A tour passes only when every step ran and the game log holds no Error
// row; otherwise the player says which step did not run or which row it
// was, on standard output and on standard error, and ends with a code that
// is not 0. However it ends, the game's
// end-of-game save has run: a closed terminal (a hang-up) ends it as an
// interrupt or a termination does. The signals come from the tour itself
// (a shell whose parent is the player, started through a pipe, as
// os.execute would have the player ignore an interrupt while it waits), so
// they arrive at a known step.
struct CutShortCase {
    const char* name;
    const char* tour;  // after a first step that makes a player and gives it progress
    int code;
    const char* row;  // the player's row that names the cause
};

void PrintTo(const CutShortCase& c, std::ostream* out) { *out << c.name; }

class SampleTourCutShort : public SampleTour, public ::testing::WithParamInterface<CutShortCase>
{
};

TEST_P(SampleTourCutShort, FailsNamingTheCauseAfterTheEndOfGameSave)
{
    std::string log;
    const std::string progress = "lua GM:AddPlayer('Ada') GM:SetCurrPlayer('Ada', true)"
                                 " GM:GetCurrPlayer().gameState:SetState('ended', 'saved')\n";
    EXPECT_EQ(GetParam().code, PlayText(progress + GetParam().tour, log)) << FileContents(Stderr()) << log;
    EXPECT_NE(std::string::npos, log.find(GetParam().row)) << log;
    EXPECT_NE(std::string::npos, FileContents(Stderr()).find(GetParam().row))
        << "the cause is said on standard error too: " << FileContents(Stderr());
    const TourLog tour = ReadTourLog(log);
    EXPECT_TRUE(tour.failed) << log;
    EXPECT_FALSE(tour.ended) << "no \"Tour ended.\" row: " << log;
    const std::string state = FileContents(Players() / "Ada_state.xml");
    EXPECT_NE(std::string::npos, state.find("saved")) << "the progress made before the end is kept: " << state;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, SampleTourCutShort,
    ::testing::Values(
        CutShortCase{"Interrupted", "wait 2\nlua io.popen('kill -INT $PPID'):close()\nwait 30\nwhen true\nsnapshot first\nend\n",
                     3, "Tour failed: the game ended before step 5 (line 5) ran: when true"},
        CutShortCase{"Terminated", "wait 2\nlua io.popen('kill -TERM $PPID'):close()\nwait 30\nsnapshot first\nwait 1\n", 3,
                     "Tour failed: the game ended before step 5 (line 5) ran: snapshot first"},
        CutShortCase{"HungUp", "wait 2\nlua io.popen('kill -HUP $PPID'):close()\nwait 30\nsnapshot first\nwait 1\n", 3,
                     "Tour failed: the game ended before step 5 (line 5) ran: snapshot first"},
        CutShortCase{"StepFails", "wait 2\nuntil 3 Sample.screenName == \"nowhere\"\nwait 1\n", 3,
                     "Tour failed at step 3 (line 3): until 3 Sample.screenName == \"nowhere\""},
        // Every step runs, while the game reports an error in every frame.
        CutShortCase{"ScriptRaisesEveryFrame",
                     "wait 2\nlua subtitles_timer = { Update = function() error('broken on purpose') end }\n"
                     "wait 3\nlua subtitles_timer = nil\nwait 1\n",
                     4, "Tour failed: the game log holds an Error row: Lua error"}),
    [](const ::testing::TestParamInfo<CutShortCase>& info) { return std::string(info.param.name); });

// Every script global that the program calls by name is defined once the
// game has started (the panel's and the inventory's included, which their
// screens call later).
TEST_F(SampleTour, DefinesEveryScriptGlobalTheProgramCalls)
{
    const char* functions[] = {
        "PreloadSounds", "StartApplication", "RegisterConsoleCommands", "ProcessConsoleCommand", "AppFocusLost",
        "AppFocusGain", "FullScreenChange", "DisplayMessage", "InputPlayerNameChanged", "ScreenDidFinish",
        "ScreenButtonMouseEnter", "ScreenButtonMouseLeave", "OnMovieScreenFinish", "DestroyCurrentLevel",
        "GetAdditionalHintObjects", "GetHintZ", "StartIngameMenu", "PanelOnSceneLoad", "PanelOnUpdate",
        "PanelOnObjectMouseEnter", "PanelOnObjectMouseLeave", "PanelOnObjectMouseDown", "PanelOnObjectMouseUp",
        "PanelOnModeChanged", "InventoryOnSceneLoad", "InventoryOnUpdate", "InventoryOnObjectMouseDown",
        "InventoryOnButtonPress", "LevelA", "LevelB", "MiniGame",
    };
    std::string check = "lua local out = io.open('" + (fs::path(m_root.Path()) / "missing.txt").string() + "', 'w')";
    check += " pcall(dofile, 'data/Scripts/levels/LevelA.lua') pcall(dofile, 'data/Scripts/levels/LevelB.lua')";
    check += " pcall(dofile, 'data/Scripts/screens/MiniGame.lua')";
    check += " for _, name in ipairs({";
    for (const char* name : functions)
        check += std::string("'") + name + "',";
    check += "}) do if type(_G[name]) ~= 'function' then out:write(name, ' ') end end";
    check += " for _, name in ipairs({'Push', 'GetTop', 'Pop'}) do";
    check += " if type(PopUpScreensMgr[name]) ~= 'function' then out:write('PopUpScreensMgr:', name, ' ') end end";
    // The report ends with "done" only when the check ran to its end: a
    // check that fails part way leaves it without.
    check += " out:write('done') out:close()\n";
    std::string log;
    // The level files build their scene on the play field, which only a
    // level screen makes; without one they stop after defining their
    // functions.
    ASSERT_EQ(0, PlayText(check, log)) << FileContents(Stderr()) << log;
    EXPECT_EQ("done", FileContents(fs::path(m_root.Path()) / "missing.txt")) << "the names missing come before done";
}

}  // namespace
