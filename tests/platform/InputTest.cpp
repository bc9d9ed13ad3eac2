// Input events and per-frame input state, from synthetic SDL events that go
// through the window's message queue and the main loop.
#include <vector>

#include "QueuedInputFixture.h"
#include "host/VirtualKeys.h"
#include "support/SdlEvents.h"

using namespace sdl_events;

namespace {

// What the frame callback saw in its one frame.
struct FrameView {
    std::vector<palInputEvent> events;
    int key = 0, chr = 0, wheel = 0;
    float mouseX = 0, mouseY = 0;
    bool mouseOver = false;
    bool keyDown[256] = {}, keyUp[256] = {};
};

PAL* g_pal = nullptr;
FrameView g_view;

bool OneFrame()
{
    g_view = FrameView();
    palInputEvent event;
    while (g_pal->Input_GetEvent(&event))
        g_view.events.push_back(event);
    g_view.key = g_pal->Input_GetKey();
    g_view.chr = g_pal->Input_GetChar();
    g_view.wheel = g_pal->Input_GetMouseWheel();
    g_pal->Input_GetMousePos(&g_view.mouseX, &g_view.mouseY);
    g_view.mouseOver = g_pal->Input_IsMouseOver();
    for (int k = 0; k < 256; ++k) {
        g_view.keyDown[k] = g_pal->Input_KeyDown(k);
        g_view.keyUp[k] = g_pal->Input_KeyUp(k);
    }
    return true;  // one frame per System_Start
}

class InputTest : public QueuedInputFixture {
protected:
    // Handles every queued event, then runs one frame.
    const FrameView& RunFrame()
    {
        g_pal = pal;
        RunOneFrame(OneFrame);
        return g_view;
    }
};

}  // namespace

TEST_F(InputTest, TypedKeysQueueEventsWithTheirCharacters)
{
    PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a");
    PushKey(false, SDLK_a, SDL_SCANCODE_A);
    PushKey(true, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!");
    PushKey(true, 0xE4, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, "\xC3\xA4");
    const FrameView& view = RunFrame();

    ASSERT_EQ(4u, view.events.size());
    struct Expected { int type, key, chr; };
    const Expected expected[] = {
        {INPUT_KEYDOWN, 'A', 'a'}, {INPUT_KEYUP, 'A', 'a'}, {INPUT_KEYDOWN, '1', '!'}, {INPUT_KEYDOWN, 0xDE, 0xE4}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].type, view.events[i].type);
        EXPECT_EQ(expected[i].key, view.events[i].key);
        EXPECT_EQ(expected[i].chr, view.events[i].chr);
        EXPECT_EQ(0, view.events[i].flags & PALINP_REPEAT);
    }
    EXPECT_EQ(0xDE, view.key);  // the last key down and its character
    EXPECT_EQ(0xE4, view.chr);
    // Down and up in one frame: both read true in that frame, false in the next.
    EXPECT_TRUE(view.keyDown['A']);
    EXPECT_TRUE(view.keyUp['A']);
    EXPECT_FALSE(view.keyUp['1']);

    const FrameView& next = RunFrame();
    EXPECT_TRUE(next.events.empty());
    EXPECT_FALSE(next.keyDown['A']);
    EXPECT_FALSE(next.keyUp['A']);
    EXPECT_EQ(0, next.key);
    EXPECT_EQ(0, next.chr);
}

TEST_F(InputTest, CharactersOfAnyScriptAndInputMethodTextArriveAsCodePoints)
{
    PushKey(true, 0x416, SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xD0\x96");  // a Cyrillic layout
    PushText("\xE6\x97\xA5\xE6\x9C\xAC");                               // committed by an input method
    PushKey(true, SDLK_k, SDL_SCANCODE_K, KMOD_NONE, "\xCE\xBA\xCE\xB1");  // one press, two characters
    const FrameView& view = RunFrame();

    struct Expected { int key, chr; };
    const Expected expected[] = {{0xBA, 0x416}, {0, 0x65E5}, {0, 0x672C}, {'K', 0x3BA}, {0, 0x3B1}};
    ASSERT_EQ(5u, view.events.size());
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(INPUT_KEYDOWN, view.events[i].type);
        EXPECT_EQ(expected[i].key, view.events[i].key);
        EXPECT_EQ(expected[i].chr, view.events[i].chr);
    }
    EXPECT_EQ('K', view.key);  // characters without a key leave the keys alone
    EXPECT_EQ(0x3B1, view.chr);
    EXPECT_FALSE(view.keyDown[0]);
    EXPECT_FALSE(pal->Input_GetKeyState(0));
}

TEST_F(InputTest, FlagsCarryTheModifiersAndLocksOfTheMoment)
{
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL | KMOD_CAPS | KMOD_NUM));
    EXPECT_TRUE(pal->Input_GetKeyState(host::VkShift));
    EXPECT_TRUE(pal->Input_GetKeyState(host::VkControl));
    EXPECT_FALSE(pal->Input_GetKeyState(host::VkMenu));
    PushKey(true, SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!");
    PushButton(true, SDL_BUTTON_RIGHT, 5, 5);
    const FrameView& view = RunFrame();
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(2u, view.events.size());
    for (const palInputEvent& e : view.events)
        EXPECT_EQ(PALINP_SHIFT | PALINP_CTRL | PALINP_CAPSLOCK | PALINP_NUMLOCK, e.flags) << e.type;
    EXPECT_EQ(2, view.events[1].key);
}

TEST_F(InputTest, AutoRepeatQueuesEveryRepeatButCountsOnlyTheFirstPress)
{
    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "x");
    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "x", true);
    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "x", true);
    const FrameView& view = RunFrame();
    ASSERT_EQ(3u, view.events.size());
    EXPECT_EQ(0, view.events[0].flags & PALINP_REPEAT);
    EXPECT_EQ(PALINP_REPEAT, view.events[1].flags & PALINP_REPEAT);
    EXPECT_EQ(PALINP_REPEAT, view.events[2].flags & PALINP_REPEAT);
    EXPECT_TRUE(view.keyDown['X']);

    PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "x", true);
    const FrameView& repeatOnly = RunFrame();
    ASSERT_EQ(1u, repeatOnly.events.size());
    EXPECT_FALSE(repeatOnly.keyDown['X']);
    EXPECT_EQ('X', repeatOnly.key);
}

TEST_F(InputTest, ClicksDoubleClicksAndTheMousePosition)
{
    PushMotion(900, 30);  // beyond the 64-pixel-wide client: clamped
    PushButton(true, SDL_BUTTON_LEFT, 10, 20, 2);
    const FrameView& view = RunFrame();
    ASSERT_EQ(2u, view.events.size());
    EXPECT_EQ(INPUT_MOUSEMOVE, view.events[0].type);
    EXPECT_EQ(Width - 1, view.events[0].x);
    EXPECT_EQ(30, view.events[0].y);
    EXPECT_EQ(INPUT_MBUTTONDOWN, view.events[1].type);
    EXPECT_EQ(1, view.events[1].key);
    EXPECT_EQ(PALINP_REPEAT, view.events[1].flags & PALINP_REPEAT);  // the double click
    EXPECT_EQ(0, view.events[1].chr);
    EXPECT_TRUE(view.keyDown[1]);
    EXPECT_EQ(1, view.key);
    EXPECT_EQ(0, view.chr);
    EXPECT_EQ(Width - 1, view.mouseX);
    EXPECT_TRUE(view.mouseOver);  // captured while the button is held

    // Moves outside while captured are clamped; the release reports the last
    // stored position.
    PushMotion(-40, 500);
    PushButton(false, SDL_BUTTON_LEFT, -40, 500);
    const FrameView& release = RunFrame();
    ASSERT_EQ(2u, release.events.size());
    EXPECT_EQ(0, release.events[0].x);
    EXPECT_EQ(Height - 1, release.events[0].y);
    EXPECT_EQ(INPUT_MBUTTONUP, release.events[1].type);
    EXPECT_EQ(0, release.events[1].x);
    EXPECT_EQ(Height - 1, release.events[1].y);
    EXPECT_TRUE(release.keyUp[1]);
}

TEST_F(InputTest, WheelNotchesAddUpOverTheFrame)
{
    PushWheel(-1);
    PushWheel(-1);
    const FrameView& view = RunFrame();
    ASSERT_EQ(2u, view.events.size());
    EXPECT_EQ(INPUT_MOUSEWHEEL, view.events[0].type);
    EXPECT_EQ(0, view.events[0].key);
    EXPECT_EQ(-1, view.events[0].wheel);
    EXPECT_EQ(-2, view.wheel);
    EXPECT_EQ(0, RunFrame().wheel);
}

TEST(InputKeyNames, NamedAndUnnamedCodes)
{
    PAL* pal = palCreate(PAL_VERSION);
    struct Case { int key; const char* name; };
    const Case cases[] = {{0x03, "?"}, {0x41, "A"}, {0x5A, "Z"}, {0x30, "0"}, {0x01, "Left Mouse Button"},
                          {0x0D, "Enter"}, {0x69, "NumPad 9"}, {0x7B, "F12"}, {0x7C, "?"}, {0xDE, "Apostrophe"},
                          {0xDB, "Left bracket"}, {0xFF, "?"}, {-1, "?"}, {256, "?"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, pal->Input_GetKeyName(c.key)) << c.key;
    int named = 0;
    for (int key = 0; key < 256; ++key)
        named += std::string(pal->Input_GetKeyName(key)) != "?";
    EXPECT_EQ(102, named);
    pal->Release();
}

namespace {

// Two readers of the frame's events and one that takes them from the queue.
struct SharedReaders {
    std::vector<palInputEvent> first, second, taken;
};
SharedReaders g_readers;

std::vector<palInputEvent> ReadFrameEvents()
{
    std::vector<palInputEvent> events;
    palInputEvent event;
    for (int i = 0; g_pal->Input_GetFrameEvent(i, &event); ++i)
        events.push_back(event);
    return events;
}

bool SharedFrame()
{
    g_readers = SharedReaders();
    g_readers.first = ReadFrameEvents();
    palInputEvent event;
    while (g_pal->Input_GetEvent(&event))
        g_readers.taken.push_back(event);
    g_readers.second = ReadFrameEvents();
    return true;
}

}  // namespace

TEST_F(InputTest, EveryReaderSeesTheWholeFramesEvents)
{
    g_pal = pal;
    PushMotion(10, 12);
    PushButton(true, SDL_BUTTON_LEFT, 10, 12);
    PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a");
    pal->System_SetStateFunc(PAL_FRAMEFUNC, SharedFrame);
    ASSERT_TRUE(pal->System_Start());
    ASSERT_EQ(3u, g_readers.first.size());
    EXPECT_EQ(INPUT_MOUSEMOVE, g_readers.first[0].type);
    EXPECT_EQ(INPUT_MBUTTONDOWN, g_readers.first[1].type);
    EXPECT_EQ(INPUT_KEYDOWN, g_readers.first[2].type);
    EXPECT_EQ(3u, g_readers.taken.size());
    ASSERT_EQ(3u, g_readers.second.size()) << "taking events leaves them to the frame readers";
    EXPECT_EQ(INPUT_KEYDOWN, g_readers.second[2].type);
    palInputEvent event;
    EXPECT_FALSE(pal->Input_GetFrameEvent(-1, &event));

    ASSERT_TRUE(pal->System_Start());
    EXPECT_TRUE(g_readers.first.empty()) << "the next frame starts empty";
}
