// Streamed voices with their feeder thread, mixed by hand.
#include "host/AudioFeeder.h"
#include "host/AudioMixer.h"
#include "host/AudioStreamedVoice.h"

#include "support/AudioFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using host::AudioFeeder;
using host::AudioMixer;
using host::AudioStreamedVoice;

namespace {

// Longer than the ring, so the feeder has to refill it while playing.
const ToneSpec LongTone{SoundFileType::WavFloat, 1, 8000, 3.0, 440.0, 0.8};

// Each test gets its own temporary folder, a float WAV tone longer than the ring, a mixer at the
// tone's rate, a feeder thread, and a voice streaming that file.
class StreamedVoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tone must outlast the ring; otherwise a test could pass on the first fill alone and
        // never exercise the feeder's refills.
        ASSERT_GT(ToneFrames(LongTone), static_cast<long>(AudioStreamedVoice::RingFrames));
        path_ = dir_.Path() + "/tone.wav";
        ASSERT_TRUE(WriteTone(path_, LongTone));
        voice_ = std::make_unique<AudioStreamedVoice>(mixer_, feeder_, host::OpenSampleSource(path_));
    }

    // Mixes until `wanted` frames were rendered (or the voice stopped) and
    // returns them; the feeder may leave gaps that the position shows.
    std::vector<float> Render(std::size_t wanted)
    {
        std::vector<float> rendered;
        std::vector<float> out(2 * 256);
        const std::int64_t length = voice_->GetLength();
        // The deadline keeps a stalled feeder from hanging the test; the loop then returns
        // whatever it has.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (rendered.size() < wanted && voice_->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
            std::int64_t before = voice_->GetPosition();
            std::size_t frames = std::min<std::size_t>(256, wanted - rendered.size());
            mixer_.Mix(out.data(), frames);
            std::int64_t after = voice_->GetPosition();
            // Frames rendered are read from the voice's position. If it stopped at the end, the
            // count is what remained before. Otherwise the modulo covers a wrap: with a length of
            // 24000, before 23900 and after 156 gives (156 - 23900 + 24000) % 24000 = 256.
            std::size_t count = after == length ? static_cast<std::size_t>(length - before)
                                                : static_cast<std::size_t>((after - before + length) % length);
            positions_.push_back(after);
            // Only the left channel of the interleaved output is kept, and only as many frames as
            // the position advanced, so silence mixed while the feeder lagged is not taken for
            // tone.
            for (std::size_t i = 0; i < count && i < frames; ++i)
                rendered.push_back(out[i * 2]);
            // Sleeping when nothing advanced gives the feeder thread time to refill.
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return rendered;
    }

    static void ExpectTone(const std::vector<float>& rendered, long firstFrame)
    {
        const long frames = ToneFrames(LongTone);
        // The index wraps at the tone's length, so a repeating voice's second pass is checked
        // against the file's start. The 1e-6 tolerance expects samples to reach the mix unchanged.
        for (std::size_t i = 0; i < rendered.size(); ++i)
            ASSERT_NEAR(ToneSample(LongTone, (firstFrame + static_cast<long>(i)) % frames), rendered[i], 1e-6)
                << "rendered frame " << i;
    }

    TempDir dir_;
    std::string path_;
    // At the tone's own rate, rendered frames map one to one onto file frames.
    AudioMixer mixer_{LongTone.sampleRate};
    AudioFeeder feeder_;
    // Declared after the mixer and feeder, the voice is destroyed before them.
    std::unique_ptr<AudioStreamedVoice> voice_;
    std::vector<std::int64_t> positions_;
};

}  // namespace

using AudioStreamedVoiceThreadTest = StreamedVoice;

TEST_F(AudioStreamedVoiceThreadTest, RepeatingPlaysTheFileWithoutGapsOrJumps)
{
    const long frames = ToneFrames(LongTone);
    EXPECT_EQ(frames, voice_->GetLength());
    voice_->SetRepeat(true);
    voice_->Play();
    // One and a half lengths forces exactly one return to the start.
    std::vector<float> rendered = Render(frames * 3 / 2);
    ASSERT_EQ(static_cast<std::size_t>(frames * 3 / 2), rendered.size());
    ExpectTone(rendered, 0);

    int wraps = 0;
    for (std::size_t i = 1; i < positions_.size(); ++i)
        wraps += positions_[i] < positions_[i - 1];
    EXPECT_EQ(1, wraps) << "positions only grow, apart from the one return to the start";
    EXPECT_TRUE(voice_->IsPlaying());
}

TEST_F(AudioStreamedVoiceThreadTest, OnceEndsAtTheEndAndPlaysAgainFromTheStart)
{
    const long frames = ToneFrames(LongTone);
    voice_->Play();
    // Twice the length is asked for, but a voice played once stops at its end, so only one length
    // comes back.
    std::vector<float> rendered = Render(frames * 2);
    EXPECT_EQ(static_cast<std::size_t>(frames), rendered.size());
    EXPECT_FALSE(voice_->IsPlaying());
    EXPECT_EQ(frames, voice_->GetPosition());

    voice_->Play();
    rendered = Render(1000);
    ASSERT_EQ(1000u, rendered.size());
    ExpectTone(rendered, 0);
}

TEST_F(AudioStreamedVoiceThreadTest, StopResumesWhereItWasAndResetStartsOver)
{
    voice_->Play();
    Render(20000);  // past the first ring full
    voice_->Stop();
    EXPECT_EQ(20000, voice_->GetPosition());
    std::vector<float> out(2 * 100, 1.0f);
    // The buffer is prefilled with 1.0, so all zeros show that the stopped voice adds nothing and
    // that the output is written over.
    mixer_.Mix(out.data(), 100);
    EXPECT_EQ(std::vector<float>(200, 0.0f), out);

    voice_->Play();
    ExpectTone(Render(500), 20000);

    voice_->Reset();
    EXPECT_EQ(0, voice_->GetPosition());
    ExpectTone(Render(500), 0);
}

TEST(AudioMixerThreadTest, StreamedVoicesComeAndGoWhileTheMixerRuns)
{
    TempDir dir;
    std::string path = dir.Path() + "/tone.ogg";
    ASSERT_TRUE(WriteTone(path, ToneSpec{SoundFileType::OggVorbis, 2, 22050, 0.5}));
    AudioMixer mixer(44100);
    AudioFeeder feeder;
    std::atomic<bool> done{false};
    // Mixing runs on its own thread while voices are created, reset, stopped and destroyed on this
    // one.
    std::thread mixing([&] {
        std::vector<float> out(2 * 512);
        while (!done)
            mixer.Mix(out.data(), 512);
    });
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<AudioStreamedVoice>> voices;
        for (int i = 0; i < 4; ++i) {
            voices.push_back(std::make_unique<AudioStreamedVoice>(mixer, feeder, host::OpenSampleSource(path)));
            voices.back()->SetRepeat(i % 2 == 0);
            voices.back()->Play();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        voices[0]->Reset();
        voices[1]->Stop();
        // The position must stay within the length even while the mixer thread advances it.
        EXPECT_LE(voices[2]->GetPosition(), voices[2]->GetLength());
    }
    done = true;
    mixing.join();
}
