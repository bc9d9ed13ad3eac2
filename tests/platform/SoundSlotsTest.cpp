/*
 * Checks that the sound calls give harmless answers when the audio library cannot be loaded: zero
 * handles, -1 lengths and volumes, false states, and no effect from the channel-wide calls. If
 * sound is wanted, System_Initiate fails with a load error. If sound is off, start-up succeeds.
 * Switching sound on later while running retries the load and posts the same error.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PAL.h"

namespace {

class SoundSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pal = palCreate(PAL_VERSION);
        ASSERT_NE(pal, nullptr);
        // Every test starts up a small 32 x 32 window, so the only thing the tests vary is the
        // sound setting.
        pal->System_SetStateBool(PAL_WINDOWED, true);
        pal->System_SetStateInt(PAL_SCREENWIDTH, 32);
        pal->System_SetStateInt(PAL_SCREENHEIGHT, 32);
    }
    void TearDown() override { pal->Release(); }

    // Every slot answers as it does without the audio library.
    void ExpectInertSlots() {
        EXPECT_EQ(pal->Effect_Load("a.wav"), 0u);
        // Handle 1 was never returned by any load, since every load here yields 0, so these calls
        // name nothing.
        EXPECT_EQ(pal->Effect_Play(1), 0u);
        EXPECT_EQ(pal->Effect_PlayEx(1, 50, 0, 1.5f, true), 0u);
        EXPECT_EQ(pal->Music_Load("a.mod"), 0u);
        EXPECT_EQ(pal->Music_Play(1, true), 0u);
        EXPECT_EQ(pal->Music_GetAmplification(1), -1);
        EXPECT_EQ(pal->Music_GetLength(1), -1);
        int order = 7, row = 7;
        EXPECT_FALSE(pal->Music_GetPos(1, &order, &row));
        EXPECT_EQ(pal->Music_GetInstrVolume(1, 0), -1);
        EXPECT_EQ(pal->Music_GetChannelVolume(1, 0), -1);
        EXPECT_EQ(pal->Stream_Load("a.ogg"), 0u);
        EXPECT_EQ(pal->Stream_Play(1, false), 0u);
        EXPECT_FALSE(pal->Channel_IsPlaying(1));
        EXPECT_FLOAT_EQ(pal->Channel_GetLength(1), -1.0f);
        EXPECT_FLOAT_EQ(pal->Channel_GetPos(1), -1.0f);
        EXPECT_FALSE(pal->Channel_IsSliding(1));
        pal->Channel_PauseAll();
        pal->Channel_ResumeAll();
        pal->Channel_StopAll();
    }

    PAL* pal = nullptr;
};

}  // namespace

TEST_F(SoundSlotsTest, WithSoundWantedStartUpFailsBecauseTheLibraryCannotBeLoaded) {
    // PAL_USESOUND is left at its default, which this test expects to want sound.
    EXPECT_FALSE(pal->System_Initiate());
    EXPECT_STREQ(pal->System_GetErrorMessage(), "Can't load BASS.DLL");
    ExpectInertSlots();
}

TEST_F(SoundSlotsTest, WithSoundOffStartUpSucceedsAndTheSlotsAreInert) {
    pal->System_SetStateBool(PAL_USESOUND, false);
    ASSERT_TRUE(pal->System_Initiate()) << pal->System_GetErrorMessage();
    ExpectInertSlots();

    // Switching sound on with a window tries the library again.
    pal->System_SetStateBool(PAL_USESOUND, true);
    // The failed retry doesn't take the running system down; the slots stay inert, as the next
    // check shows.
    EXPECT_STREQ(pal->System_GetErrorMessage(), "Can't load BASS.DLL");
    ExpectInertSlots();
    pal->System_SetStateBool(PAL_USESOUND, false);
    pal->System_Shutdown();
}
