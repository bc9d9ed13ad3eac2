// The SDL window as the layer above sees it: message translation and the
// scaled full-screen presentation.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/VirtualKeys.h"
#include "host/Window.h"
#include "support/SdlEvents.h"

namespace {

// Takes every queued message, dropping create, set-cursor, paint and activate messages, so that
// tests compare only what the pushed events produced.
std::vector<host::WindowMessage> Drain(host::Window& window) {
    std::vector<host::WindowMessage> messages;
    host::WindowMessage message;
    while (window.TakeMessage(message))
        if (message.message != host::MsgCreate && message.message != host::MsgSetCursor &&
            message.message != host::MsgPaint && message.message != host::MsgActivate)
            messages.push_back(message);
    return messages;
}

TEST(HostWindow, KeysBecomeWindowsKeyMessages) {
    ASSERT_TRUE(host::Window::InitVideo());
    host::Window window;
    ASSERT_TRUE(window.Create("keys", 64, 48, false));
    // Discards the messages from creating the window before pushing input.
    Drain(window);
    sdl_events::PushKey(true, SDLK_a, SDL_SCANCODE_A);
    // Alt+F4 becomes a system key message with bit 29 set; F10 is also a system key message even
    // without Alt.
    sdl_events::PushKey(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    sdl_events::PushKey(true, SDLK_F10, SDL_SCANCODE_F10);
    // A release sets both bit 30 and bit 31, hence 3u << 30.
    sdl_events::PushKey(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    // The trailing true yields a press reported as already down (bit 30). Letter virtual keys are
    // consecutive, so X is VkA + 23.
    sdl_events::PushKey(true, SDLK_x, SDL_SCANCODE_X, KMOD_NONE, nullptr, true);

    const struct {
        uint32_t message;
        uint32_t key;
        uint32_t bits;  // lParam bits 29 (Alt), 30 (was down), 31 (released)
    } expected[] = {
        {host::MsgKeyDown, host::VkA, 0},
        {host::MsgSysKeyDown, host::VkF4, 1u << 29},
        {host::MsgSysKeyDown, host::VkF10, 0},
        {host::MsgKeyUp, host::VkEscape, 3u << 30},
        {host::MsgKeyDown, host::VkA + ('X' - 'A'), 1u << 30},
    };
    const std::vector<host::WindowMessage> messages = Drain(window);
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].message) << i;
        EXPECT_EQ(messages[i].wParam, expected[i].key) << i;
        // The mask keeps only bits 29 to 31 of lParam.
        EXPECT_EQ(static_cast<uint32_t>(messages[i].lParam) & 0xE0000000u, expected[i].bits) << i;
    }
}

TEST(HostWindow, CloseRequestBecomesOneCloseCommand) {
    ASSERT_TRUE(host::Window::InitVideo());
    host::Window window;
    ASSERT_TRUE(window.Create("close", 64, 48, false));
    Drain(window);
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event carries this window's id, so it is routed to this window.
    event.window.windowID = window.Id();
    SDL_PushEvent(&event);
    const std::vector<host::WindowMessage> messages = Drain(window);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, host::MsgSysCommand);
    EXPECT_EQ(messages[0].wParam, host::SysCommandClose);
}

TEST(HostWindow, FullScreenShowsTheBackBufferScaledWithItsAspectAndMapsTheMouseBack) {
    ASSERT_TRUE(host::Window::InitVideo());
    host::Window window;
    // A 400 by 100 back buffer, shown full screen.
    ASSERT_TRUE(window.Create("full", 400, 100, true));
    int width = 0, height = 0;
    window.DrawableSize(width, height);
    ASSERT_GT(width, 0);
    const host::Rect rect = window.PresentationRect();
    // A 4:1 picture fills the width and is centred vertically.
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.w, width);
    // For example, a 1920 by 1080 drawable gives w = 1920, h = 480 and y = (1080 - 480) / 2 = 300.
    EXPECT_EQ(rect.h, width / 4);
    EXPECT_EQ(rect.y, (height - rect.h) / 2);

    Drain(window);
    // The centre of the shown rectangle maps back to (200, 50), half of 400 by 100, and its
    // top-left corner maps to (0, 0).
    sdl_events::PushMotion(rect.x + rect.w / 2, rect.y + rect.h / 2);
    sdl_events::PushButton(true, SDL_BUTTON_LEFT, rect.x, rect.y);
    const std::vector<host::WindowMessage> messages = Drain(window);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, host::MsgMouseMove);
    EXPECT_EQ(host::LowWord(messages[0].lParam), 200);
    EXPECT_EQ(host::HighWord(messages[0].lParam), 50);
    EXPECT_EQ(messages[1].message, host::MsgLButtonDown);
    EXPECT_EQ(host::LowWord(messages[1].lParam), 0);
    EXPECT_EQ(host::HighWord(messages[1].lParam), 0);

    // Windowed again, the client area is exactly the back buffer.
    window.SetFullScreen(false);
    window.DrawableSize(width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 100);
}

}  // namespace
