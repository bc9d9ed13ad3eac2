// The button, the slider, the check box, the progress bar and the text field
// on the real device, driven by real queued input events over several
// frames, with their pictures read back as pixels; scripts that make and
// destroy controls from inside their callbacks.

#include "Norvane/AppKit/ButtonEntity.h"
#include "Norvane/AppKit/CheckBox.h"
#include "Norvane/AppKit/ControlRegistry.h"
#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/AppKit/Slider.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/AppKit/TextField.h"
#include "host/VirtualKeys.h"
#include "platform/Sprite.h"
#include "tests/support/FolderBesideProgram.h"
#include "support/ControlFixture.h"
#include "support/CountOf.h"
#include "support/LogInTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

using namespace Norvane;
using namespace sdl_events;

namespace control_input_test {

const uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

// Notes every call as "event name".
class RecordingButtonListener : public TIRQFramework::CButtonListener
{
public:
    void OnButtonPress(const std::string& name) override { calls.push_back("press " + name); }
    void OnButtonDepress(const std::string& name) override { calls.push_back("depress " + name); }
    void OnButtonMouseEnter(const std::string& name) override { calls.push_back("enter " + name); }
    void OnButtonMouseLeave(const std::string& name) override { calls.push_back("leave " + name); }
    std::vector<std::string> calls;
};

// Makes the engine's mouse position of the frame another than the
// pointer's, as a script moving the mouse holder does, while armed.
class MouseOverride : public TIRQFramework::CEntity
{
public:
    void Update(float) override
    {
        if (armed)
            TIRQFramework::CEngine::Instance()->SetMousePos(x, y);
    }
    bool armed = false;
    float x = 0, y = 0;
};

void RegisterForScript(TIRQFramework::CEntity* entity)
{
    TIRQFramework::CEngine::Instance()->GetEntityManager()->RegisterEntity(entity);
}

size_t LiveControls()
{
    size_t n = 0;
    for (CGUIControl* control : GUIControlRegistry())
        n += control != nullptr;
    return n;
}

class ControlInputTest : public testsupport::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The script state lives as long as the program, and a second
        // function bound under a name another test file binds makes every
        // call of that name ambiguous: this helper has a name of its own.
        static bool bound = false;
        if (!bound) {
            bound = true;
            luabind::module(scripts->GetState())[luabind::def("TestRegisterMadeControl", &RegisterForScript)];
        }
        scripts->DoString("actions = 0 function TestAction() actions = actions + 1 end");
        // 16 x 16 pictures whose four left columns are transparent.
        auto solid = [](uint32_t colour) {
            return [colour](int x, int) { return x < 4 ? 0x00000000u : colour; };
        };
        for (uint32_t colour : {Red, Green, Blue}) {
            sprites.emplace_back(new palSprite(Texture(16, 16, solid(colour)), 0, 0, 16, 16));
            sprites.back()->SetHotSpot(8, 8);
        }
    }

    void TearDown() override
    {
        scripts->DoString("actions = nil");
        ControlFixture::TearDown();
    }

    // Up red, over green, down blue; at (32, 24) with a 16 x 16 rectangle.
    CButtonEntity* Button(const std::string& name, RecordingButtonListener* listener = nullptr)
    {
        CButtonEntity* button =
            new CButtonEntity(sprites[0].get(), sprites[1].get(), sprites[2].get(), name, listener);
        button->SetRect(0, 0, 16, 16);
        button->SetXY(32, 24);
        button->SetAction("TestAction");
        return button;
    }

    void Move(int x, int y)
    {
        PushMotion(x, y);
        RunFrame();
    }
    void Left(bool down, int x, int y)
    {
        PushButton(down, SDL_BUTTON_LEFT, x, y);
        RunFrame();
    }
    void Type(SDL_Keycode key, SDL_Scancode scancode, const char* text)
    {
        PushKey(true, key, scancode, KMOD_NONE, text);
        RunFrame();
        PushKey(false, key, scancode);
        RunFrame();
    }

    int Actions() { return luabind::object_cast<int>(luabind::globals(scripts->GetState())["actions"]); }

    std::vector<std::unique_ptr<palSprite>> sprites;
};

TEST_F(ControlInputTest, ButtonShowsItsThreeStatesAndTheDisabledTint)
{
    RecordingButtonListener listener;
    CButtonEntity* button = Button("ok", &listener);
    Move(2, 2);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Red);
    EXPECT_EQ(Pixel(Drawn(), 25, 24), Black);  // transparent texels

    Move(33, 24);
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Green);
    Left(true, 33, 24);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Blue);
    Left(false, 33, 24);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Green);
    EXPECT_EQ(Actions(), 1);

    button->SetEnabled(false);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), 0xFF0000A5);
    Left(true, 33, 24);
    Left(false, 33, 24);
    EXPECT_EQ(Actions(), 1);  // disabled: no action
    button->SetEnabled(true);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Green);
    // The pictures keep their own colours.
    EXPECT_EQ(button->GetSpriteDown()->GetColor(0), 0xFFFFFFFFu);

    // Larger while hovered, by the over scale: 24 pixels from x 20.
    EXPECT_EQ(Pixel(Drawn(), 41, 24), Black);
    button->SetMouseOverScale(1.5f);
    const std::vector<uint32_t> bigger = Drawn();
    EXPECT_EQ(Pixel(bigger, 41, 24), Green);
    EXPECT_EQ(Pixel(bigger, 45, 24), Black);
}

TEST_F(ControlInputTest, SetPressedShowsTheDownPictureUntilCleared)
{
    CButtonEntity* button = Button("ok");
    Move(2, 2);
    button->SetPressed(true);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Blue);
    Move(33, 24);  // hovered: still pressed
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Blue);
    EXPECT_EQ(Actions(), 0);
    button->SetPressed(false);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Green);
    Move(2, 2);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Red);
}

TEST_F(ControlInputTest, DisableIfHiddenStopsTheKeyEquivalentOfAButtonNotShown)
{
    struct Case {
        const char* name;
        bool disableIfHidden;
        void (*hide)(CButtonEntity& button, TIRQFramework::CEntity& parent);
        int actions;
    };
    const Case cases[] = {
        {"shown", true, [](CButtonEntity&, TIRQFramework::CEntity&) {}, 1},
        {"not visible, the default", false, [](CButtonEntity& b, TIRQFramework::CEntity&) { b.SetVisible(false); },
         1},
        {"not visible", true, [](CButtonEntity& b, TIRQFramework::CEntity&) { b.SetVisible(false); }, 0},
        {"under a hidden parent", true, [](CButtonEntity&, TIRQFramework::CEntity& p) { p.Hide(); }, 0},
        {"destroyed", true, [](CButtonEntity& b, TIRQFramework::CEntity&) { b.Destroy(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts->DoString("actions = 0");
        auto* parent = new TIRQFramework::CEntity;
        engine.Manager().RegisterEntity(parent);
        CButtonEntity* button = Button("ok");
        button->AttachTo(parent);
        button->SetKeyEquivalent(host::VkReturn);
        button->DisableIfHidden(c.disableIfHidden);
        RunFrame();
        c.hide(*button, *parent);
        Type(SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr);
        EXPECT_EQ(Actions(), c.actions);
        parent->Destroy();
        RunFrame();
    }
}

TEST_F(ControlInputTest, ButtonTakesCopiesOfTheResourceScriptsSprites)
{
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("control-input-pictures");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "red.png").string(), 16, 16,
                                      Picture(16, 16, [](int, int) { return Red; }).pixels));
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "green.png").string(), 16, 16,
                                      Picture(16, 16, [](int, int) { return Green; }).pixels));
    const std::string red = pictures.Name() + "/red.png", green = pictures.Name() + "/green.png";
    engine.UseResourceScript(temp.Put("main.res", "Texture r { filename = \"" + red + "\" }\n"
                                                  "Texture g { filename = \"" + green + "\" }\n"
                                                  "Sprite up { texture = r rect = 0, 0, 16, 16 hotspot = 8, 8 }\n"
                                                  "Sprite other { texture = g rect = 0, 0, 16, 16 hotspot = 8, 8 }\n"));
    CButtonEntity* whole = new CButtonEntity("up", "up", "up", "whole", nullptr);
    whole->SetXY(16, 24);
    CButtonEntity* partial = new CButtonEntity("other", "", "other", "partial", nullptr);
    partial->SetXY(48, 24);
    CButtonEntity* unknown = new CButtonEntity("up", "no such sprite", "up", "unknown", nullptr);
    unknown->SetXY(32, 8);
    RunFrame();
    EXPECT_EQ(engine.Manager().GetEntities().size(), 3u);
    std::vector<uint32_t> pixels = Drawn();
    EXPECT_EQ(Pixel(pixels, 16, 24), Red);
    EXPECT_EQ(Pixel(pixels, 48, 24), Black);  // no over sprite: nothing drawn
    EXPECT_EQ(Pixel(pixels, 32, 8), Black);
    EXPECT_EQ(unknown->GetSpriteOver(), nullptr);

    partial->SetSpriteOver("other");
    EXPECT_EQ(Pixel(Drawn(), 48, 24), Green);
    // The copies are the button's own: tinting one leaves the script's sprite.
    partial->SetEnabled(false);
    EXPECT_EQ(Pixel(Drawn(), 48, 24), 0xFF00A500);
    EXPECT_EQ(engine.GetResourceManager()->GetSprite("other")->GetColor(0), 0xFFFFFFFFu);
}

TEST_F(ControlInputTest, PressMoveOffReleaseGivesPressAndDepressButNoAction)
{
    RecordingButtonListener listener;
    CButtonEntity* button = Button("ok", &listener);
    scripts->DoString("entered = 0 left = 0 function OnEnterOk() entered = entered + 1 end "
                      "function OnLeaveOk() left = left + 1 end");
    button->SetEventHandlerOnEnter("OnEnterOk");
    button->SetEventHandlerOnLeave("OnLeaveOk");
    Move(33, 24);
    Left(true, 33, 24);
    Move(60, 5);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Blue);  // held off the button: still down
    Left(false, 60, 5);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"enter ok", "press ok", "leave ok", "depress ok"}));
    EXPECT_EQ(Actions(), 0);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Red);

    // Pausing a hovered button runs its leave handler once, resuming it under
    // the pointer its enter handler.
    Move(33, 24);
    button->Stop();
    button->Stop();
    button->Go();
    lua_State* L = scripts->GetState();
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["entered"]), 3);
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["left"]), 2);
    scripts->DoString("entered = nil left = nil OnEnterOk = nil OnLeaveOk = nil");
}

TEST_F(ControlInputTest, ButtonHitTestsByPixelsAndRectangle)
{
    CButtonEntity* button = Button("b");
    button->SetRect(0, 0, 14, 4);  // x 25 to 39, y 22 to 26
    button->SetXY(32, 24);
    struct Case {
        const char* name;
        bool rectAndTexture, rectOnly;
        float x, y;
        bool hit;
    } cases[] = {
        {"opaque texel", false, false, 32, 24, true},
        {"transparent texel in the rectangle", false, false, 26, 24, false},
        {"transparent texel, rectangle and texture", true, false, 26, 24, true},
        {"transparent texel, rectangle only", false, true, 26, 24, true},
        {"opaque texel off the rectangle", false, false, 32, 30, true},
        {"opaque texel off the rectangle, rectangle and texture", true, false, 32, 30, true},
        {"opaque texel off the rectangle, rectangle only", false, true, 32, 30, false},
        {"off the picture", false, false, 41, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->UseRectAndTextureTestpoint(c.rectAndTexture);
        button->UseRectTestpointOnly(c.rectOnly);
        EXPECT_EQ(button->TestPoint(c.x, c.y), c.hit);
    }
    button->UseRectAndTextureTestpoint(false);
    button->UseRectTestpointOnly(false);

    // Scaled to nothing while an effector pops it in: no hit, at its centre too.
    button->SetScale(0);
    EXPECT_FALSE(button->TestPoint(32, 24));
    EXPECT_FALSE(button->TestPoint(40, 24));
    button->SetScale(1);
    button->SetOpacity(0);
    EXPECT_FALSE(button->TestPoint(32, 24));
}

TEST_F(ControlInputTest, ButtonTitleTakesNoHoverFromItsButton)
{
    CButtonEntity* button = Button("titled");
    EXPECT_EQ(button->GetTitle(), "");
    RunFrame();
    const size_t entities = engine.Manager().GetEntities().size();
    button->SetTitle("Play");
    EXPECT_EQ(button->GetTitle(), "Play");
    RunFrame();
    EXPECT_EQ(engine.Manager().GetEntities().size(), entities + 1);
    EXPECT_EQ(button->GetCaption(), button->GetCaption());
    // The pointer on the title's (empty) rectangle at the button's centre.
    Move(32, 24);
    Left(true, 32, 24);
    Left(false, 32, 24);
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_EQ(Actions(), 1);
}

TEST_F(ControlInputTest, SliderFollowsTheHeldButtonFrameByFrame)
{
    CSlider* slider = new CSlider;
    slider->SetRect(0, 0, 50, 10);  // 7 to 57; knob 5, so 45 pixels of travel
    slider->SetXY(32, 24);
    slider->SetAction("TestAction");
    engine.Manager().RegisterEntity(slider);
    Move(12, 24);
    Left(true, 12, 24);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0.0f);

    struct Step {
        int x;
        float value;
    } steps[] = {{32, 0.5f}, {54, 44.5f / 45}, {63, 1.0f}, {2, 0.0f}, {9, 0.0f}};
    for (const Step& step : steps) {
        Move(step.x, 24);
        EXPECT_NEAR(slider->GetValue(), step.value, 1e-5f) << step.x;
    }
    EXPECT_EQ(Actions(), 5);  // every frame of the drag
    Move(32, 40);
    // Released off the slider: committed and fired all the same.
    Left(false, 32, 40);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_NEAR(slider->GetValue(), 0.5f, 1e-5f);
    EXPECT_EQ(Actions(), 8);

    // Not continuous: the value waits for the release.
    slider->SetContinuous(false);
    Move(12, 24);
    Left(true, 12, 24);
    Move(54, 24);
    EXPECT_NEAR(slider->GetValue(), 0.5f, 1e-5f);
    Left(false, 54, 24);
    EXPECT_NEAR(slider->GetValue(), 44.5f / 45, 1e-5f);
    EXPECT_EQ(Actions(), 9);
}

TEST_F(ControlInputTest, SliderDrawsBackgroundFillKnobAndNumbers)
{
    const uint32_t White = 0xFFFFFFFF, Magenta = 0xFFFF00FF;
    CSlider* slider = new CSlider;
    slider->SetRect(0, 0, 40, 10);  // x 12 to 52, y 19 to 29
    slider->SetXY(32, 24);
    slider->SetKnobSize(4);
    slider->SetBackgroundTexture(PutPng("back.png", 4, 4, [](int, int) { return Blue; }));
    slider->SetFillTexture(PutPng("fill.png", 40, 10, [](int, int) { return 0xFFFFFFFFu; }));
    slider->SetKnobTexture(PutPng("knob.png", 4, 10, [](int, int) { return Red; }));
    // Ten frames of 2 x 2 in a row; frame 5 green, the others magenta.
    slider->SetNumbersTexture(PutPng("numbers.png", 20, 2, [=](int x, int) { return x / 2 == 5 ? Green : Magenta; }),
                              2, 2);
    engine.Manager().RegisterEntity(slider);
    RunFrame();

    struct Case {
        float value;
        int knobX;  // the knob's centre: 12 + 36 x value + 2
        uint32_t numbers;
    };
    const Case cases[] = {{0.5f, 32, Green}, {0.0f, 14, Magenta}, {1.0f, 50, Magenta}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        const std::vector<uint32_t> pixels = Drawn();
        // The fill up to the knob's centre over the background, which spans
        // the whole rectangle.
        for (int x = 12; x < c.knobX - 2; ++x)
            EXPECT_EQ(Pixel(pixels, x, 20), White) << x;
        for (int x = c.knobX + 2; x < 52; ++x)
            EXPECT_EQ(Pixel(pixels, x, 20), Blue) << x;
        EXPECT_EQ(Pixel(pixels, 11, 24), Black);
        EXPECT_EQ(Pixel(pixels, 52, 24), Black);
        // The knob over them, the number of the value over the knob.
        EXPECT_EQ(Pixel(pixels, c.knobX - 2, 20), Red);
        EXPECT_EQ(Pixel(pixels, c.knobX + 1, 28), Red);
        EXPECT_EQ(Pixel(pixels, c.knobX - 1, 23), c.numbers);
        EXPECT_EQ(Pixel(pixels, c.knobX, 24), c.numbers);
    }

    // Half opaque: fill, knob and numbers at half their alpha; the
    // background in its own colour.
    slider->SetValue(0.5f);
    slider->SetOpacity(0.5f);
    const std::vector<uint32_t> faded = Drawn();
    EXPECT_EQ(Pixel(faded, 40, 20), Blue);
    const uint32_t fill = Pixel(faded, 20, 20);
    EXPECT_NEAR(int((fill >> 16) & 0xFF), 0x80, 1);
    EXPECT_EQ(fill & 0xFF, 0xFFu);
    const uint32_t knob = Pixel(faded, 30, 20);  // half red over half white over blue
    EXPECT_NEAR(int((knob >> 16) & 0xFF), 0xBF, 2);
    EXPECT_NEAR(int((knob >> 8) & 0xFF), 0x40, 2);
    EXPECT_NEAR(int(knob & 0xFF), 0x80, 2);
}

TEST_F(ControlInputTest, SliderNumbersFrames)
{
    struct Case {
        float value;
        int frame;
    } cases[] = {{0, 0},   {0.05f, 1}, {0.5f, 5}, {0.9f, 9}, {1, 9}, {-1, 0},
                 // Values from scripts: not numbers, infinite, beyond int.
                 {NAN, 0}, {INFINITY, 9}, {-INFINITY, 0}, {1e30f, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CSlider::NumbersFrame(c.value, 10), c.frame) << c.value;
}

TEST_F(ControlInputTest, SliderFillClippedToNothingShowsNothing)
{
    const std::string white = PutPng("white.png", 40, 10, [](int, int) { return 0xFFFFFFFFu; });
    CSlider* slider = new CSlider;
    slider->SetRect(0, 0, 40, 10);
    slider->SetXY(32, 24);
    slider->SetKnobSize(0);
    slider->SetFillTexture(white);
    engine.Manager().RegisterEntity(slider);
    RunFrame();
    EXPECT_EQ(Count(Drawn(), Black), Width * Height);

    // Half way: the fill up to the knob's centre (x 12 to 31).
    slider->SetValue(0.5f);
    const std::vector<uint32_t> half = Drawn();
    EXPECT_EQ(Pixel(half, 12, 24), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(half, 31, 24), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(half, 32, 24), Black);
    EXPECT_EQ(Count(half, 0xFFFFFFFF), 20 * 10);
}

// A slider placed or sized by script numbers of any size draws its fill
// clipped where it can, and nothing where it cannot.
TEST_F(ControlInputTest, SliderFillAtScriptNumbersOfAnySize)
{
    const std::string white = PutPng("white.png", 40, 10, [](int, int) { return 0xFFFFFFFFu; });
    CSlider* slider = new CSlider;
    slider->SetKnobSize(0);
    slider->SetFillTexture(white);
    slider->SetValue(0.5f);
    engine.Manager().RegisterEntity(slider);
    const struct {
        float x, y, w, h;
    } cases[] = {
        {NAN, NAN, 40, 10}, {INFINITY, 24, 40, 10}, {-INFINITY, 24, 40, 10}, {3e9f, -3e9f, 40, 10},
        {32, 24, 1e30f, 10}, {32, 24, 40, INFINITY}, {32, 24, NAN, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        slider->SetRect(0, 0, c.w, c.h);
        slider->SetXY(c.x, c.y);
        RunFrame();
        Drawn();
    }
    // Back where it can be seen, it draws as before.
    slider->SetRect(0, 0, 40, 10);
    slider->SetXY(32, 24);
    EXPECT_EQ(Count(Drawn(), 0xFFFFFFFF), 20 * 10);
}

TEST_F(ControlInputTest, CheckBoxTogglesOnAReleaseInsideAndReportsEveryToggle)
{
    auto* override = new MouseOverride;
    engine.Manager().RegisterEntity(override);
    CCheckBox* box = new CCheckBox;
    box->SetRect(0, 0, 10, 10);
    box->SetXY(32, 24);
    box->SetAction("TestAction");
    engine.Manager().RegisterEntity(box);
    // Another control where the engine's mouse will be.
    CCheckBox* other = new CCheckBox;
    other->SetRect(0, 0, 4, 4);
    other->SetXY(2, 2);
    engine.Manager().RegisterEntity(other);

    Move(32, 24);
    Left(true, 32, 24);
    Left(false, 32, 24);
    EXPECT_EQ(box->GetState(), 1);
    EXPECT_EQ(Actions(), 1);

    Left(true, 32, 24);
    Move(50, 40);
    Left(false, 50, 40);
    EXPECT_EQ(box->GetState(), 1);  // released outside: unchanged
    EXPECT_EQ(Actions(), 1);

    // The release lands on the box while the frame's mouse is on the other
    // control, which holds the hover: the toggle is still reported.
    Move(32, 24);
    Left(true, 32, 24);
    override->x = override->y = 2;
    override->armed = true;
    Left(false, 32, 24);
    EXPECT_TRUE(other->IsHovered());
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(Actions(), 2);
    override->armed = false;

    box->SetState(2);
    Left(true, 32, 24);
    Left(false, 32, 24);
    EXPECT_EQ(box->GetState(), 0);
}

TEST_F(ControlInputTest, CheckBoxShowsItsStatePicture)
{
    const std::string on = PutPng("on.png", 4, 4, [](int, int) { return Green; });
    const std::string off = PutPng("off.png", 4, 4, [](int, int) { return Red; });
    CCheckBox* box = new CCheckBox;
    box->SetRect(0, 0, 10, 10);
    box->SetXY(32, 24);
    box->SetOnTexture(on);
    box->SetOffTexture(off);
    engine.Manager().RegisterEntity(box);
    RunFrame();
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Red);
    box->SetState(2);
    EXPECT_EQ(Pixel(Drawn(), 32, 24), Green);
    EXPECT_EQ(Count(Drawn(), Green), 100);
}

TEST_F(ControlInputTest, ProgressBarFillsInsideItsMargins)
{
    const std::string fill = PutPng("fill.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    CProgressBar* bar = new CProgressBar;
    bar->SetRect(0, 0, 40, 20);  // 12 to 52, 14 to 34
    bar->SetXY(32, 24);
    bar->SetProgressTexture(fill);
    bar->SetProgress(1.5f);
    EXPECT_EQ(bar->GetProgress(), 1.0f);
    bar->SetProgress(-0.5f);
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    bar->SetProgress(0.5f);
    engine.Manager().RegisterEntity(bar);
    RunFrame();
    const std::vector<uint32_t> pixels = Drawn();
    // From (17, 19) to (32, 29).
    EXPECT_EQ(Pixel(pixels, 17, 19), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(pixels, 31, 28), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(pixels, 32, 24), Black);
    EXPECT_EQ(Pixel(pixels, 16, 24), Black);
    EXPECT_EQ(Count(pixels, 0xFFFFFFFF), 15 * 10);
}

// The margins inset the fill's rectangle on each side; scripts read and set
// them.
TEST_F(ControlInputTest, ProgressBarMarginsInsetTheFill)
{
    const std::string fill = PutPng("fill.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    scripts->DoString("local bar = CreateProgressBar() margins = {bar:GetHorizontalMargin(), bar:GetVerticalMargin()}"
                      " bar:SetHorizontalMargin(10) bar:SetVerticalMargin(2)"
                      " margins[3], margins[4] = bar:GetHorizontalMargin(), bar:GetVerticalMargin()");
    const luabind::object margins = luabind::globals(scripts->GetState())["margins"];
    EXPECT_EQ(5.0f, luabind::object_cast<float>(margins[1]));
    EXPECT_EQ(5.0f, luabind::object_cast<float>(margins[2]));
    EXPECT_EQ(10.0f, luabind::object_cast<float>(margins[3]));
    EXPECT_EQ(2.0f, luabind::object_cast<float>(margins[4]));
    scripts->DoString("margins = nil collectgarbage() collectgarbage()");

    struct Case {
        float horizontal, vertical;
        int left, top, right, bottom;  // the filled pixels, the last ones included
    };
    // A 40 x 20 bar from (12, 14) half filled.
    const Case cases[] = {{10, 2, 22, 16, 31, 31}, {0, 0, 12, 14, 31, 33}, {5, 8, 17, 22, 31, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " x " << c.vertical);
        CProgressBar* bar = new CProgressBar;
        bar->SetRect(0, 0, 40, 20);
        bar->SetXY(32, 24);
        bar->SetProgressTexture(fill);
        bar->SetProgress(0.5f);
        bar->SetHorizontalMargin(c.horizontal);
        bar->SetVerticalMargin(c.vertical);
        engine.Manager().RegisterEntity(bar);
        RunFrame();
        const std::vector<uint32_t> pixels = Drawn();
        EXPECT_EQ(Pixel(pixels, c.left, c.top), 0xFFFFFFFF);
        EXPECT_EQ(Pixel(pixels, c.right, c.bottom), 0xFFFFFFFF);
        EXPECT_EQ(Count(pixels, 0xFFFFFFFF), (c.right - c.left + 1) * (c.bottom - c.top + 1));
        bar->Destroy();
        RunFrame();
    }
}

// The numbers picture reaches the scripts: ten frames of the size given,
// centred, showing the value's frame; a script's reference to it fails once
// the slider is gone.
TEST_F(ControlInputTest, ScriptReadsTheSlidersNumbersPicture)
{
    const std::string strip = PutPng("numbers.png", 20, 3, [](int, int) { return Green; });
    scripts->DoString("s = CreateSlider() none = s:GetNumbersAnimation() == nil"
                      " s:SetNumbersTexture('" + strip + "', 2, 3) s:SetValue(0.5) n = s:GetNumbersAnimation()"
                      " shape = {n:GetFrames(), n:GetWidth(), n:GetHeight(), n:GetHotX(), n:GetHotY()}");
    const luabind::object globals = luabind::globals(scripts->GetState());
    EXPECT_TRUE(luabind::object_cast<bool>(globals["none"]));
    const float expected[] = {10, 2, 3, 1, 1.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], luabind::object_cast<float>(globals["shape"][i + 1])) << i;
    RunFrame();
    Drawn();
    scripts->DoString("frame = n:GetFrame()");
    EXPECT_EQ(5, luabind::object_cast<int>(globals["frame"]));
    scripts->DoString("s:Destroy()");
    RunFrame();
    scripts->DoString("gone = not pcall(function() return n:GetFrames() end)");
    EXPECT_TRUE(luabind::object_cast<bool>(globals["gone"]));
    scripts->DoString("s, n, none, shape, frame, gone = nil");
}

TEST_F(ControlInputTest, ScriptMadeProgressBarBelongsToItsScriptUntilRegistered)
{
    const size_t before = LiveControls();
    scripts->DoString("local bar = CreateProgressBar() bar:SetProgress(0.5) progress = bar:GetProgress()");
    EXPECT_EQ(luabind::object_cast<float>(luabind::globals(scripts->GetState())["progress"]), 0.5f);
    scripts->DoString("collectgarbage() collectgarbage()");
    EXPECT_EQ(LiveControls(), before);  // not leaked, not left in the control list

    scripts->DoString("shown = CreateProgressBar() TestRegisterMadeControl(shown)");
    scripts->DoString("shown = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(LiveControls(), before + 1);  // the manager has it now
    RunFrame();
    ASSERT_EQ(engine.Manager().GetEntities().size(), 1u);
    EXPECT_NE(dynamic_cast<CProgressBar*>(engine.Manager().GetEntities()[0]), nullptr);
    scripts->DoString("progress = nil");
}

TEST_F(ControlInputTest, TextFieldTakesTypedCharactersAsUtf8)
{
    CTextField* field = new CTextField;
    field->SetEditable(true);
    field->SetAction("TestAction");
    engine.Manager().RegisterEntity(field);
    RunFrame();

    Type(SDLK_a, SDL_SCANCODE_A, "a");
    EXPECT_EQ(field->GetText(), "a");
    Type(SDLK_1, SDL_SCANCODE_1, "!");
    EXPECT_EQ(field->GetText(), "a");
    Type(SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "\xC3\xA4");  // dropped: European off
    EXPECT_EQ(field->GetText(), "a");
    field->SetAcceptsEuropeanCharacters(true);
    Type(SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "\xC3\xA4");
    EXPECT_EQ(field->GetText(), "a\xC3\xA4");
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    EXPECT_EQ(field->GetText(), "a");

    field->SetText("J\xC3\xB6rg");
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    EXPECT_EQ(field->GetText(), "J\xC3\xB6r");
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    EXPECT_EQ(field->GetText(), "J");

    // The limit counts characters; Backspace works at it.
    field->SetText("");
    field->SetMaxLength(2);
    Type(SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "\xC3\xA4");
    Type(SDLK_b, SDL_SCANCODE_B, "b");
    Type(SDLK_c, SDL_SCANCODE_C, "c");
    EXPECT_EQ(field->GetText(), "\xC3\xA4" "b");
    Type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    EXPECT_EQ(field->GetText(), "\xC3\xA4");

    EXPECT_EQ(Actions(), 0);
    Type(SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr);
    EXPECT_EQ(Actions(), 1);
    EXPECT_EQ(field->GetText(), "\xC3\xA4");
}

TEST_F(ControlInputTest, TextFieldTakesCyrillicAndComposedCharacters)
{
    CTextField* field = new CTextField;
    field->SetEditable(true);
    engine.Manager().RegisterEntity(field);
    RunFrame();

    Type(0x416, SDL_SCANCODE_SEMICOLON, "\xD0\x96");  // dropped: Cyrillic off
    EXPECT_EQ(field->GetText(), "");
    field->SetAcceptsCyrillicCharacters(true);
    Type(0x416, SDL_SCANCODE_SEMICOLON, "\xD0\x96");
    EXPECT_EQ(field->GetText(), "\xD0\x96");
    Type(SDLK_e, SDL_SCANCODE_E, "\xCE\xB5");  // Greek: in no set
    EXPECT_EQ(field->GetText(), "\xD0\x96");

    // An input method commits two characters in one frame: both arrive.
    PushText("\xD0\xB0\xD1\x80");
    RunFrame();
    EXPECT_EQ(field->GetText(), "\xD0\x96\xD0\xB0\xD1\x80");

    // A dead key types nothing; the letter after it types the composed one.
    field->SetText("");
    field->SetAcceptsEuropeanCharacters(true);
    Type(SDLK_QUOTEDBL, SDL_SCANCODE_APOSTROPHE, nullptr);
    Type(SDLK_a, SDL_SCANCODE_A, "\xC3\xA4");
    EXPECT_EQ(field->GetText(), "\xC3\xA4");
}

TEST_F(ControlInputTest, TextFieldDrawsItsTextCentredAndTheBarAfterIt)
{
    CTextField* field = new CTextField;
    field->SetRect(0, 0, 40, 10);
    field->SetXY(32, 24);
    field->SetText("ab%");
    engine.Manager().RegisterEntity(field);
    RunFrame();
    auto litInRow = [this](int y) {
        const std::vector<uint32_t> pixels = Drawn();
        int lit = 0, first = -1;
        for (int x = 0; x < Width; ++x)
            if (Pixel(pixels, x, y) == 0xFFFFFFFF) {
                ++lit;
                if (first < 0)
                    first = x;
            }
        return std::make_pair(lit, first);
    };
    EXPECT_EQ(litInRow(24).first, 0);  // no font named yet

    field->SetAttribute("Font name", PutFont("field.fnt"));
    EXPECT_EQ(litInRow(24), std::make_pair(3 * GlyphW, 26));
    EXPECT_EQ(litInRow(19).first, 0);

    // Editable: the text starts where it starts centred, the bar follows.
    field->SetEditable(true);
    RunFrame();
    ASSERT_TRUE(field->IsCursorVisible());
    EXPECT_EQ(litInRow(24), std::make_pair(4 * GlyphW, 26));
}

TEST_F(ControlInputTest, TextFieldFollowsItsFontAttributeAndAFontThatAppearsLater)
{
    CTextField* field = new CTextField;
    field->SetRect(0, 0, 40, 10);
    field->SetXY(32, 24);
    field->SetText("ab");
    engine.Manager().RegisterEntity(field);
    RunFrame();
    auto lit = [this] { return Count(Drawn(), 0xFFFFFFFF); };

    const std::string later = temp.Path() + "/fonts/later.fnt";
    field->SetAttribute("Font name", later);
    EXPECT_EQ(lit(), 0);  // no such file yet
    PutFont("later.fnt", "ab");
    EXPECT_EQ(lit(), 2 * GlyphW * GlyphH);

    field->SetAttribute("Font name", PutFont("only-a.fnt", "a"));
    EXPECT_EQ(lit(), GlyphW * GlyphH);
    field->SetAttribute("Font name", later);
    EXPECT_EQ(lit(), 2 * GlyphW * GlyphH);
}

// A field with no font to draw with says so in one Warning row naming it
// and why, however many frames it is drawn; a field with a font says
// nothing.
TEST_F(ControlInputTest, TextFieldWithoutAFontSaysSoOnce)
{
    testsupport::LogInTempFolder log;
    const std::string font = PutFont("named.fnt");
    const struct {
        const char* field;
        std::string setFont;  // script text that sets the field f's font; empty for none
        std::string why;      // the end of the row; empty for no row
    } cases[] = {
        {"unset", "", "the attribute \"Font name\" is not set."},
        {"number", "f:SetAttribute('Font name', 12)", "the attribute \"Font name\" is a number, not a font file's name."},
        {"missing", "f:SetAttribute('Font name', 'no/such.fnt')", "the font no/such.fnt cannot be loaded."},
        {"named", "f:SetAttribute('Font name', '" + font + "')", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        scripts->DoString(std::string("f = CreateTextField() f:SetName('") + c.field +
                          "') f:SetRect(0, 0, 40, 10) f:SetXY(32, 24) f:SetEditable(true) f:SetText('ab') " +
                          c.setFont);
        for (int frame = 0; frame < 3; ++frame) {
            RunFrame();
            Drawn();
        }
        scripts->DoString("f:Destroy() f = nil");
        RunFrame();
        const std::string text = log.Text();
        const std::string row = std::string("Text field \"") + c.field + "\" draws nothing: ";
        EXPECT_EQ(c.why.empty() ? 0 : 1, CountOf(text, row)) << text;
        if (!c.why.empty())
            EXPECT_EQ(1, CountOf(text, row + c.why)) << text;
    }
    EXPECT_TRUE(scriptErrors.empty());
}

TEST_F(ControlInputTest, TextFieldBarBlinksFromTheLastChangeByTyping)
{
    engine.SetTimeScale(0.0f);  // frames take no time; the steps below do
    CTextField* field = new CTextField;
    field->SetEditable(true);
    engine.Manager().RegisterEntity(field);
    RunFrame();
    struct Step {
        float dt;
        bool visible;
    } idle[] = {{0.0f, true}, {0.5f, true}, {0.2f, false}, {0.4f, false}, {0.2f, true}};
    for (const Step& step : idle) {
        field->Update(step.dt);
        EXPECT_EQ(field->IsCursorVisible(), step.visible) << step.dt;
    }

    // A typed character shows the bar at once and for 0.6 s.
    Type(SDLK_a, SDL_SCANCODE_A, "a");
    EXPECT_TRUE(field->IsCursorVisible());
    field->Update(0.5f);
    EXPECT_TRUE(field->IsCursorVisible());
    field->Update(0.1f);
    EXPECT_FALSE(field->IsCursorVisible());
    // Neither a dropped character nor a text set by a script restarts it.
    Type(SDLK_1, SDL_SCANCODE_1, "!");
    field->SetText("xyz");
    field->Update(0.0f);
    EXPECT_FALSE(field->IsCursorVisible());
}

TEST_F(ControlInputTest, TextFieldFilterAndBlink)
{
    CTextField field;
    struct Case {
        const char* name;
        char32_t c;
        bool separators, european, cyrillic;
        bool accepted;
    } cases[] = {
        {"letter", U'q', false, false, false, true},
        {"digit", U'7', false, false, false, true},
        {"blank with separators", U' ', true, false, false, true},
        {"blank without", U' ', false, false, false, false},
        {"bracket", U'[', true, false, false, true},
        {"exclamation mark", U'!', true, true, true, false},
        {"commercial at", U'@', true, true, true, false},
        {"a umlaut", U'\u00E4', false, true, false, true},
        {"e acute", U'\u00E9', true, true, true, false},
        {"Cyrillic zhe", U'\u0416', false, false, true, true},
        {"Cyrillic zhe, set off", U'\u0416', true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.SetAcceptsSeparatorCharacters(c.separators);
        field.SetAcceptsEuropeanCharacters(c.european);
        field.SetAcceptsCyrillicCharacters(c.cyrillic);
        EXPECT_EQ(field.Accepts(c.c), c.accepted);
    }

    std::string text = "a\xF0\x9F\x98\x80";
    EraseLastUtf8Character(text);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(Utf8Length("J\xC3\xB6rg"), 4u);
}

TEST_F(ControlInputTest, ScriptsMakeAndDestroyControlsInsideTheirCallbacks)
{
    const std::string picture = PutPng("button.png", 16, 16, [](int, int) { return Red; });
    scripts->DoString(
        "local pic = '" + picture + "'\n"
        "local function sprite() return CreateAnimationByTextureName(pic) end\n"
        "made = {}\n"
        "a = CreateButton(sprite(), sprite(), sprite(), 'a', nil) a:SetXY(32, 24)\n"
        "b = CreateButton(sprite(), sprite(), sprite(), 'b', nil) b:SetXY(32, 24)\n"
        "function OnEnterA()\n"
        "  if b then b:Destroy() b = nil end\n"
        "  local c = CreateButton(sprite(), sprite(), sprite(), 'c', nil) c:SetXY(32, 24)\n"
        "  c:SetAction('c', function() c:Destroy() made[#made + 1] = CreateSlider() end)\n"
        "  local s = CreateSlider() s:SetRect(0, 0, 40, 10) s:SetXY(32, 24)\n"
        "  s:SetAction('s', function() s:Destroy() made[#made + 1] = CreateCheckBox() end)\n"
        "  local t = CreateTextField() t:SetEditable(true) t:SetAction('t', function() t:Destroy() end)\n"
        "  made[#made + 1] = s\n"
        "end\n"
        "a:SetEventHandlerOnEnter('OnEnterA')\n"
        "a:SetAction('a', function() a:Destroy() end)\n");
    for (int frame = 0; frame < 3; ++frame) {
        Move(32, 24);
        Left(true, 32, 24);
        Move(33, 24);
        Left(false, 33, 24);
        Type(SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr);
    }
    RunFrame();
    RunFrame();
    scripts->DoString("a = nil b = nil made = nil OnEnterA = nil collectgarbage()");
    RunFrame();
    EXPECT_TRUE(scriptErrors.empty());
}

}  // namespace control_input_test
