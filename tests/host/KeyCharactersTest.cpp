// The Windows-1252 characters key presses type, from synthetic SDL events.
#include <gtest/gtest.h>

#include "host/KeyCharacters.h"
#include "host/VirtualKeys.h"
#include "support/SdlEvents.h"

namespace {

class KeyCharactersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        host::ClearKeyCharacters();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Takes the next event, a key press, and records its character. (Taken
    // without pumping, which would queue a marker event in between.)
    void RecordNextPress(int virtualKey)
    {
        SDL_Event event;
        ASSERT_EQ(1, SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
        ASSERT_EQ(SDL_KEYDOWN, event.type);
        host::RecordKeyCharacter(virtualKey, event.key);
    }
};

}  // namespace

TEST_F(KeyCharactersTest, PressesTakeTheTextThatFollowsThem)
{
    struct Case {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        const char* text;
        int virtualKey;
        int expected;
    };
    const Case cases[] = {
        {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a", host::VkA, 'a'},
        {"capital", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A", host::VkA, 'A'},
        {"shifted digit", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!", host::Vk0 + 1, '!'},
        {"a-umlaut", 0xE4, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, "\xC3\xA4", host::VkOem7, 0xE4},
        {"euro sign", SDLK_e, SDL_SCANCODE_E, KMOD_RALT, "\xE2\x82\xAC", host::VkA + 4, 0x80},
        {"outside the code page", 0x416, SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xD0\x96", host::VkOem1, 0},
        {"Enter without text", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, nullptr, host::VkReturn, '\r'},
        {"Escape without text", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr, host::VkEscape, 0x1B},
        {"Ctrl with a letter", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, nullptr, host::VkA + 2, 3},
        {"key without a character", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, nullptr, host::VkF1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdl_events::PushKey(true, c.sym, c.scancode, c.mod, c.text);
        RecordNextPress(c.virtualKey);
        EXPECT_EQ(c.expected, host::KeyCharacter(c.virtualKey));
        EXPECT_EQ(0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));  // text taken
    }
}

TEST_F(KeyCharactersTest, TextBehindAnotherEventBelongsToThatOne)
{
    sdl_events::PushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    sdl_events::PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A");
    RecordNextPress(host::VkShift);
    EXPECT_EQ(0, host::KeyCharacter(host::VkShift));
    RecordNextPress(host::VkA);
    EXPECT_EQ('A', host::KeyCharacter(host::VkA));
}

TEST(Windows1252, FirstCharacterOfUtf8Text)
{
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        {"", 0}, {"x", 'x'}, {"xyz", 'x'}, {"\xC3\xA4", 0xE4}, {"\xC3\xBF", 0xFF}, {"\xC2\xA0", 0xA0},
        {"\xE2\x80\x9C", 0x93}, {"\xC5\xB8", 0x9F}, {"\xC2\x81", 0},  // a C1 control has no place
        {"\xC3", 0}, {"\x80", 0}, {"\xC0\xA4", 0},                    // malformed and overlong
        {"\xF0\x9F\x98\x80", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, host::Windows1252FromUtf8(c.text)) << c.text;
    EXPECT_EQ(0, host::Windows1252FromUtf8(nullptr));
}
