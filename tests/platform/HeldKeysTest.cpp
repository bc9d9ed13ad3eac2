// Held keys and mouse buttons follow the input events the platform layer
// took, frame after frame, so a press fed to the event queue behaves as a
// real one: held until its release arrives.
#include "QueuedInputFixture.h"
#include "host/VirtualKeys.h"
#include "host/WindowMessages.h"

using namespace sdl_events;

namespace {

class HeldKeysTest : public QueuedInputFixture {
protected:
    void RunFrame()
    {
        RunOneFrame([] { return true; });
    }

    // Held states of the left and right buttons and of the key A.
    std::string Held()
    {
        std::string held;
        held += pal->Input_GetKeyState(host::VkLButton) ? 'L' : '-';
        held += pal->Input_GetKeyState(host::VkRButton) ? 'R' : '-';
        held += pal->Input_GetKeyState('A') ? 'A' : '-';
        return held;
    }
};

TEST_F(HeldKeysTest, PressesStayHeldAcrossFramesUntilTheirRelease)
{
    struct Step {
        void (*push)();
        const char* held;  // after the frame that took the events
    };
    const Step steps[] = {
        {[] { PushButton(true, SDL_BUTTON_LEFT, 5, 5); }, "L--"},
        {[] {}, "L--"},
        {[] { PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a"); PushButton(true, SDL_BUTTON_RIGHT, 5, 5); },
         "LRA"},
        {[] {}, "LRA"},
        {[] { PushButton(false, SDL_BUTTON_LEFT, 5, 5); }, "-RA"},
        {[] { PushKey(false, SDLK_a, SDL_SCANCODE_A); }, "-R-"},
        {[] { PushButton(false, SDL_BUTTON_RIGHT, 5, 5); }, "---"},
        // Down and up within one frame: not held afterwards.
        {[] { PushButton(true, SDL_BUTTON_LEFT, 5, 5); PushButton(false, SDL_BUTTON_LEFT, 5, 5); }, "---"},
    };
    int frame = 0;
    for (const Step& step : steps) {
        step.push();
        RunFrame();
        EXPECT_EQ(step.held, Held()) << "frame " << frame;
        ++frame;
    }
}

TEST_F(HeldKeysTest, LosingTheFocusReleasesEverything)
{
    PushButton(true, SDL_BUTTON_LEFT, 5, 5);
    PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a");
    RunFrame();
    ASSERT_EQ("L-A", Held());
    pal->WindowProc({host::MsgActivate, host::ActivateInactive, 0});
    EXPECT_EQ("---", Held());
    pal->WindowProc({host::MsgActivate, host::ActivateActive, 0});
}

}  // namespace
