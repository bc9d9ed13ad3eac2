// The characters key presses type, as Unicode code points, from synthetic
// SDL events.
#include <gtest/gtest.h>

#include "host/KeyCharacters.h"
#include "host/VirtualKeys.h"
#include "support/SdlEvents.h"

namespace {

// Each test gets a fresh SDL event subsystem with an empty queue and no recorded characters, so
// events or characters from an earlier test cannot answer here.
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
        // SDL_GETEVENT removes exactly one event from the queue without pumping. Any later text
        // event stays queued for RecordKeyCharacter to find.
        ASSERT_EQ(1, SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));
        ASSERT_EQ(SDL_KEYDOWN, event.type);
        // The key event is handed over while the text event pushed behind it is still queued. The
        // check that the queue ends empty shows that this call takes that text itself.
        rest = host::RecordKeyCharacter(virtualKey, event.key);
    }

    // Empty when the press's text held at most one character; the tests below expect this for
    // every single-character case.
    std::u32string rest;  // what the last press's text held after its first character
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
    // When text is nullptr, no text event is queued and the character comes from the key alone.
    // For example, Ctrl with c gives 3, Enter gives '\r', Escape gives 0x1B, and F1 gives 0.
    // Multi-byte UTF-8 text yields one code point, such as 0x20AC for the three-byte euro sign.
    const Case cases[] = {
        {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a", host::VkA, 'a'},
        {"capital", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A", host::VkA, 'A'},
        {"shifted digit", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!", host::Vk0 + 1, '!'},
        {"a-umlaut", 0xE4, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, "\xC3\xA4", host::VkOem7, 0xE4},
        {"euro sign", SDLK_e, SDL_SCANCODE_E, KMOD_RALT, "\xE2\x82\xAC", host::VkA + 4, 0x20AC},
        {"Cyrillic zhe", 0x416, SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xD0\x96", host::VkOem1, 0x416},
        {"Greek omega", 0x3C9, SDL_SCANCODE_V, KMOD_NONE, "\xCF\x89", host::VkA + 21, 0x3C9},
        {"composed after a dead key", SDLK_e, SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9", host::VkA + 4, 0xE9},
        {"beyond the basic plane", SDLK_x, SDL_SCANCODE_X, KMOD_NONE, "\xF0\x9F\x98\x80", host::VkA + 23, 0x1F600},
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
        EXPECT_TRUE(rest.empty());
        // With SDL_PEEKEVENT, a null array and a count of 0, SDL returns how many events match. So
        // 0 means the text event was consumed along with its key.
        EXPECT_EQ(0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT));  // text taken
    }
}

TEST_F(KeyCharactersTest, TextBehindAnotherEventBelongsToThatOne)
{
    sdl_events::PushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    sdl_events::PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A");
    // The Shift press has no text of its own. The "A" text queued behind the A key event must not
    // be credited to Shift, so Shift records 0.
    RecordNextPress(host::VkShift);
    EXPECT_EQ(0, host::KeyCharacter(host::VkShift));
    RecordNextPress(host::VkA);
    EXPECT_EQ('A', host::KeyCharacter(host::VkA));
}

TEST_F(KeyCharactersTest, TextOfSeveralCharactersGivesTheKeyTheFirstAndReturnsTheRest)
{
    // Two three-byte characters: the key records the first (0x304B) and the second comes back in
    // rest.
    sdl_events::PushKey(true, SDLK_k, SDL_SCANCODE_K, KMOD_NONE, "\xE3\x81\x8B\xE3\x81\xAA");
    RecordNextPress(host::VkA + 10);
    EXPECT_EQ(0x304B, host::KeyCharacter(host::VkA + 10));
    EXPECT_EQ(std::u32string(U"\u306A"), rest);
}

TEST(CodePointsFromUtf8, DecodesUpToTheFirstMalformedSequence)
{
    struct Case { const char* text; std::u32string expected; };
    // Decoding keeps what came before the first bad sequence. For example, "a\x80b" gives "a" and
    // "a\xC3" cut short gives "a". Overlong forms, surrogates and values past U+10FFFF are
    // rejected from their first byte.
    const Case cases[] = {
        {"", U""}, {"xyz", U"xyz"}, {"\xC3\xA4", U"\u00E4"}, {"\xE2\x80\x9C", U"\u201C"},
        {"\xD0\x96\xD0\xB0", U"\u0416\u0430"}, {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xC3", U"a"}, {"a\x80" "b", U"a"}, {"\xC0\xA4", U""},  // cut short, stray, overlong
        {"\xED\xA0\x80", U""}, {"\xF4\x90\x80\x80", U""},     // surrogate, beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, host::CodePointsFromUtf8(c.text)) << c.text;
    // A null pointer is taken as empty text.
    EXPECT_TRUE(host::CodePointsFromUtf8(nullptr).empty());
}
