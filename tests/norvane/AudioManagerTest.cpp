/*
 * Checks the audio manager's sounds, music and ambient sounds on a rig that opens a device and
 * writes generated tone files, and also runs with no device at all. The fixture loads two music
 * tracks, intro and theme, before each test. BothKinds loads ambient tracks under the same names
 * and wraps each kind's play, stop, terminate, current-name and find calls, so one test body
 * checks music and ambient alike. Sound advances only when a test drives the hand clock through
 * PlayUntil, with Update called between steps. Tests compare live track counts and "Can't load"
 * rows in the rig's log before and after each action.
 */
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include "support/AudioRig.h"
#include "support/CountOf.h"
#include "support/DamageReports.h"
#include "support/FileInPlace.h"
#include "support/FileContents.h"
#include "support/HandAudioClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Norvane::CAudioManager;
using TIRQFramework::CMusicTrack;
using TIRQFramework::CSoundTrack;
using TIRQFramework::CTrack;
using testsupport::AudioRig;

namespace {

// Sound tones are 0.3-second WAV files, and music and ambient tones are 1-second Ogg Vorbis files;
// the length check of the soft sound divides by this 0.3.
const ToneSpec Sound{SoundFileType::Wav16, 1, 22050, 0.3};
const ToneSpec Music{SoundFileType::OggVorbis, 1, 22050, 1.0};

// Music and ambient sound each keep a current track, the same way.
struct CurrentTrackCalls {
    // Used only as the trace label, so a failure shows which kind was being tested.
    const char* kind;
    std::function<void(const std::string&, bool)> play, stop;
    std::function<void(const std::string&)> terminate;
    std::function<std::string()> currentName;
    // Ambient sounds are found as CMusicTrack pointers too, which lets one struct serve both
    // kinds.
    std::function<CMusicTrack*(const std::string&)> find;
};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion in SetUp ends the test before its body runs, so no test body touches a
        // device that did not open.
        ASSERT_TRUE(rig.HasDevice());
        ASSERT_TRUE(manager.LoadMusic("intro", rig.Tone("intro.ogg", Music), 1.0f));
        ASSERT_TRUE(manager.LoadMusic("theme", rig.Tone("theme.ogg", Music), 1.0f));
    }

    // Reads the stream's own state, not the manager's record of a current track.
    bool Playing(CTrack* track) const { return track->GetStream()->IsPlaying(); }

    // The calls of both kinds, with ambient sounds loaded under the music's
    // names; none when those cannot be loaded.
    std::vector<CurrentTrackCalls> BothKinds()
    {
        const bool loaded = manager.LoadAmbientSound("intro", rig.Tone("intro.ogg", Music), 1.0f) &&
                            manager.LoadAmbientSound("theme", rig.Tone("theme.ogg", Music), 1.0f);
        // When loading fails, the empty vector makes the caller's loop run zero times, so the test
        // fails through this expectation without using tracks that do not exist.
        EXPECT_TRUE(loaded);
        if (!loaded)
            return {};
        return {
            {"music", [this](const std::string& name, bool fade) { manager.PlayMusic(name, fade); },
             [this](const std::string& name, bool fade) { manager.StopMusic(name, fade); },
             [this](const std::string& name) { manager.TerminateMusic(name); },
             [this] { return manager.GetCurrentMusicName(); },
             [this](const std::string& name) { return manager.FindMusic(name); }},
            {"ambient", [this](const std::string& name, bool fade) { manager.PlayAmbientSound(name, fade); },
             [this](const std::string& name, bool fade) { manager.StopAmbientSound(name, fade); },
             [this](const std::string& name) { manager.TerminateAmbientSound(name); },
             [this] { return manager.GetCurrentAmbientName(); },
             [this](const std::string& name) { return manager.FindAmbientSound(name); }},
        };
    }

    // Plays the device on, calling step every 5 ms of sound, until done()
    // holds; false when that took more than `seconds` of sound.
    bool PlayUntil(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 10.0)
    {
        return testsupport::HandAudioClock::PlayUntil(manager.GetDevice(), done, step, seconds);
    }

    // Declared first, so it outlives the rig: nothing plays by itself.
    testsupport::HandAudioClock clock;
    AudioRig rig;
    // The reference is bound to the rig declared just above it, so it stays valid for the
    // fixture's whole lifetime.
    CAudioManager& manager = rig.manager;
};

}  // namespace

TEST(AudioManagerNoDeviceTest, LoadsSucceedWithoutTracksAndSettingsAreStillKept)
{
    // Naming an audio driver that does not exist makes OpenDevice fail, which is what this test
    // needs.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    testsupport::LogInTempFolder log;
    CAudioManager manager;
    EXPECT_FALSE(manager.OpenDevice());
    EXPECT_FALSE(manager.GetDevice());

    const int tracks = CTrack::GetLiveCount();
    EXPECT_TRUE(manager.LoadSound("click", "missing.wav", 1.0f));
    EXPECT_TRUE(manager.LoadMusic("theme", "missing.ogg", 1.0f));
    EXPECT_TRUE(manager.LoadAmbientSound("wind", "missing.ogg", 1.0f));
    // Each load reports success, yet no track is created or found, and no "Can't load" row is
    // written because no file is opened.
    EXPECT_EQ(tracks, CTrack::GetLiveCount());
    EXPECT_FALSE(manager.IsSoundLoaded("click"));
    EXPECT_FALSE(manager.IsMusicLoaded("theme"));
    EXPECT_FALSE(manager.IsAmbientSoundLoaded("wind"));
    EXPECT_EQ(nullptr, manager.FindMusic("theme"));
    EXPECT_EQ(0, CountOf(log.Text(), "Can't load")) << "nothing was opened";

    manager.PlaySound("click", true);
    manager.PlayMusic("theme", true);
    manager.PlayAmbientSound("wind", false);
    manager.Update(0.1f);
    // Play calls for names that were never loaded leave both current names empty.
    EXPECT_EQ("", manager.GetCurrentMusicName());
    EXPECT_EQ("", manager.GetCurrentAmbientName());

    // Clamping works without a device: volumes are kept within 0 to 1, and the fade rate is raised
    // to at least 0.01.
    manager.SetMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(1.0f, manager.GetMusicVolume());
    manager.SetSoundVolume(-0.2f);
    EXPECT_FLOAT_EQ(0.0f, manager.GetSoundVolume());
    manager.SetFadeRate(0.0f);
    EXPECT_FLOAT_EQ(0.01f, manager.GetFadeRate());
}

TEST(AudioManagerDefaultsTest, StartValuesAndClamping)
{
    CAudioManager manager;
    EXPECT_FLOAT_EQ(1.0f, manager.GetSoundVolume());
    EXPECT_FLOAT_EQ(0.8f, manager.GetMusicVolume());
    EXPECT_FLOAT_EQ(0.2f, manager.GetFadeRate());
    struct Case {
        float set;
        float stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
        manager.SetMusicVolume(c.set);
        manager.SetSoundVolume(c.set);
        EXPECT_FLOAT_EQ(c.stored, manager.GetMusicVolume());
        EXPECT_FLOAT_EQ(c.stored, manager.GetSoundVolume());
    }
    // No upper limit shows up to 3.0: a fade rate of 3.0 is stored as given.
    manager.SetFadeRate(0.0f);
    EXPECT_FLOAT_EQ(0.01f, manager.GetFadeRate());
    manager.SetFadeRate(3.0f);
    EXPECT_FLOAT_EQ(3.0f, manager.GetFadeRate());
}

TEST_F(AudioManagerTest, AFileThatIsNotPlayableFailsWithOneWarningRow)
{
    std::string wav = rig.Tone("good.wav", Sound);
    // The four broken inputs are a missing file, a WAV cut to 30 bytes, text with an .ogg name and
    // an empty file.
    const std::string files[] = {
        rig.dir.Path() + "/missing.wav",
        rig.dir.Put("cut.wav", FileContents(wav).substr(0, 30)),
        rig.dir.Put("notes.ogg", "these are notes, not sound"),
        rig.dir.Put("empty.wav"),
    };
    struct Kind {
        std::function<bool(const std::string&)> load;
        const char* row;
    };
    const Kind kinds[] = {
        {[&](const std::string& file) { return manager.LoadSound("broken", file, 1.0f); },
         "Can't load sound. file = "},
        {[&](const std::string& file) { return manager.LoadMusic("broken", file, 1.0f); },
         "Can't load music. file = "},
        {[&](const std::string& file) { return manager.LoadAmbientSound("broken", file, 1.0f); },
         "Can't load ambiend sound. file = "},
    };
    const int tracks = CTrack::GetLiveCount();
    for (const Kind& kind : kinds) {
        for (const std::string& file : files) {
            SCOPED_TRACE(std::string(kind.row) + file);
            const int rows = CountOf(rig.log.Text(), "Can't load");
            EXPECT_FALSE(kind.load(file));
            std::string log = rig.log.Text();
            EXPECT_EQ(rows + 1, CountOf(log, "Can't load"));
            EXPECT_EQ(1, CountOf(log, kind.row + file));
        }
    }
    // A failed load leaves no track behind, for any kind or file.
    EXPECT_EQ(tracks, CTrack::GetLiveCount());
    EXPECT_FALSE(manager.IsSoundLoaded("broken"));
    EXPECT_FALSE(manager.IsMusicLoaded("broken"));
    EXPECT_FALSE(manager.IsAmbientSoundLoaded("broken"));
}

// In a run (reports received) a sound that cannot be loaded is named once
// however often it is asked for: a missing one by the manager's row, one
// that cannot be read by the report that says why, with no row besides.
TEST_F(AudioManagerTest, ASoundThatCannotBeLoadedIsNamedOnceARun)
{
    testsupport::DamageReports reports;
    const std::string missing = rig.dir.Path() + "/missing.wav";
    const std::string pipe = rig.dir.Path() + "/pipe.wav";
    testsupport::PutInPlace(testsupport::InPlace::Pipe, pipe);
    testsupport::WhileReading(pipe, [&] {
        // Three rounds ask for the same missing file as sound and as music, and for the pipe as
        // sound.
        for (int time = 0; time < 3; ++time) {
            EXPECT_FALSE(manager.LoadSound("broken", missing, 1.0f));
            EXPECT_FALSE(manager.LoadMusic("broken", missing, 1.0f));
            EXPECT_FALSE(manager.LoadSound("broken", pipe, 1.0f));
        }
    });
    const std::string log = rig.log.Text();
    // All of that gives one row in total, naming the missing file as a sound. The pipe gives no
    // row, only a report that says it is a named pipe.
    EXPECT_EQ(1, CountOf(log, "Can't load")) << log;
    EXPECT_EQ(1, CountOf(log, "Can't load sound. file = " + missing)) << log;
    EXPECT_TRUE(reports.TookOnly(pipe, "a named pipe"));
}

TEST_F(AudioManagerTest, LoadedTracksTakeTheGivenVolumeClamped)
{
    ASSERT_TRUE(manager.LoadSound("loud", rig.Tone("loud.wav", Sound), 1.7f));
    ASSERT_TRUE(manager.LoadSound("soft", rig.Tone("soft.wav", Sound), 0.25f));
    // A volume above 1 is clamped to 1.0 on load.
    EXPECT_FLOAT_EQ(1.0f, manager.FindSound("loud")->GetVolume());
    EXPECT_FLOAT_EQ(0.25f, manager.FindSound("soft")->GetVolume());
    // The loaded length matches the 0.3 seconds of the sound tone.
    EXPECT_FLOAT_EQ(1.0f, manager.FindSound("soft")->GetLength() / 0.3f);
}

TEST_F(AudioManagerTest, TwoSoundsOfOneNameAreKeptTheFirstPlaysAndUnloadingTakesBoth)
{
    const int tracks = CTrack::GetLiveCount();
    ASSERT_TRUE(manager.LoadSound("click", rig.Tone("a.wav", Sound), 1.0f));
    ASSERT_TRUE(manager.LoadSound("click", rig.Tone("b.wav", Sound), 0.5f));
    // Both tracks of the same name are kept, so the live count rises by two.
    EXPECT_EQ(tracks + 2, CTrack::GetLiveCount());
    CSoundTrack* first = manager.FindSound("click");
    EXPECT_FLOAT_EQ(1.0f, first->GetVolume()) << "found in load order";

    manager.PlaySound("click", true);
    EXPECT_TRUE(Playing(first));
    EXPECT_TRUE(first->IsLooping());
    manager.StopSound("click");
    EXPECT_FALSE(Playing(first));
    EXPECT_FALSE(first->IsLooping());
    // StopSound halts the first track, clears its looping and rewinds its stream to position 0.
    EXPECT_EQ(0, first->GetStream()->GetPosition());

    manager.UnloadSound("click");
    EXPECT_FALSE(manager.IsSoundLoaded("click"));
    // Unloading the name removes both tracks, bringing the live count back to where it started.
    EXPECT_EQ(tracks, CTrack::GetLiveCount());
}

TEST_F(AudioManagerTest, AFadingSoundStopsByFadingOut)
{
    ASSERT_TRUE(manager.LoadSound("hum", rig.Tone("hum.wav", Sound), 1.0f));
    CSoundTrack* hum = manager.FindSound("hum");
    hum->SetFadeEnabled(true);
    manager.PlaySound("hum", false);
    manager.StopSound("hum");
    EXPECT_TRUE(hum->IsFadingOut());
    // With fading on, StopSound starts a fade-out instead of halting the stream.
    EXPECT_TRUE(Playing(hum)) << "still audible while it fades";
}

TEST_F(AudioManagerTest, PlayMakesTheTrackCurrentAndStopsTheOldOne)
{
    for (const CurrentTrackCalls& calls : BothKinds()) {
        SCOPED_TRACE(calls.kind);
        calls.play("intro", false);
        CMusicTrack* intro = calls.find("intro");
        EXPECT_EQ("intro", calls.currentName());
        EXPECT_TRUE(Playing(intro));
        EXPECT_TRUE(intro->GetStream()->GetRepeat()) << "a track without a callback repeats";

        calls.play("unknown", false);
        // Playing a name that is not loaded leaves the current track and its playback as they
        // were.
        EXPECT_EQ("intro", calls.currentName()) << "a name that is not loaded changes nothing";
        EXPECT_TRUE(Playing(intro));

        calls.play("theme", false);
        EXPECT_EQ("theme", calls.currentName());
        // Making theme current stops the previous current track, intro.
        EXPECT_FALSE(Playing(intro));
        EXPECT_TRUE(Playing(calls.find("theme")));
    }
}

TEST_F(AudioManagerTest, ReplayingTheCurrentMusicRestartsItOrFadesItBackIn)
{
    CMusicTrack* intro = manager.FindMusic("intro");
    manager.PlayMusic("intro", false);
    // The position is left to pass 2000 first, so that a restart can be told apart from playback
    // that simply keeps going.
    ASSERT_TRUE(PlayUntil([&] { return intro->GetStream()->GetPosition() > 2000; }, [] {}));
    manager.PlayMusic("intro", false);
    EXPECT_LT(intro->GetStream()->GetPosition(), 2000) << "without fading it starts from the beginning";
    EXPECT_TRUE(Playing(intro));

    manager.PlayMusic("intro", true);
    // Four hundred updates of 1/60 s, about 6.7 s, bring the fade up to its top value of 0.999.
    for (int i = 0; i < 400; ++i)
        manager.Update(1.0f / 60);
    ASSERT_FLOAT_EQ(0.999f, intro->GetFade());
    ASSERT_TRUE(PlayUntil([&] { return intro->GetStream()->GetPosition() > 2000; }, [] {}));
    manager.PlayMusic("intro", true);
    EXPECT_GT(intro->GetStream()->GetPosition(), 2000) << "with fading it keeps playing";
    EXPECT_TRUE(intro->IsFadingIn());
    // Replaying with fading keeps the position, marks the track as fading in and does not lower
    // the fade it has reached.
    EXPECT_FLOAT_EQ(0.999f, intro->GetFade());
}

TEST_F(AudioManagerTest, StoppingAnyTrackOfANameClearsTheCurrentTrack)
{
    for (const CurrentTrackCalls& calls : BothKinds()) {
        SCOPED_TRACE(calls.kind);
        calls.play("intro", false);
        CMusicTrack* intro = calls.find("intro");
        calls.stop("theme", false);
        // Stopping any loaded name clears the current name, even one that is not current; intro
        // keeps playing.
        EXPECT_EQ("", calls.currentName()) << "cleared though theme was not current";
        calls.play("theme", false);
        // Because intro is no longer current, making theme current does not stop it.
        EXPECT_TRUE(Playing(intro)) << "the old track is no longer current, so it is not stopped";

        calls.stop("unknown", false);
        EXPECT_EQ("theme", calls.currentName()) << "no track of that name, nothing changes";

        calls.terminate("theme");
        EXPECT_FALSE(Playing(calls.find("theme")));
        // Terminating halts the stream but leaves the current name unchanged.
        EXPECT_EQ("theme", calls.currentName()) << "terminating keeps the current track";
    }
}

TEST_F(AudioManagerTest, UnloadingTheCurrentMusicOrAmbientClearsIt)
{
    ASSERT_TRUE(manager.LoadAmbientSound("wind", rig.Tone("wind.ogg", Music), 1.0f));
    manager.PlayMusic("intro", true);
    manager.PlayAmbientSound("wind", true);
    EXPECT_EQ("wind", manager.GetCurrentAmbientName());

    manager.UnloadMusic("intro");
    manager.UnloadAmbientSound("wind");
    // Unloading the current track clears the current pointer for both kinds, and the music name
    // reads empty.
    EXPECT_EQ(nullptr, manager.GetCurrentMusic());
    EXPECT_EQ(nullptr, manager.GetCurrentAmbient());
    EXPECT_EQ("", manager.GetCurrentMusicName());

    // Playing another music no longer reaches the freed track.
    manager.PlayMusic("theme", true);
    // Playing theme and updating afterwards must make it current without reaching the freed intro
    // track.
    manager.Update(0.1f);
    EXPECT_EQ("theme", manager.GetCurrentMusicName());
}

TEST_F(AudioManagerTest, AnEndCallbackMayUnloadAndLoadTracks)
{
    ASSERT_TRUE(manager.LoadMusic("short", rig.Tone("short.ogg", ToneSpec{SoundFileType::OggVorbis, 1, 22050, 0.2}),
                                  1.0f));
    int calls = 0;
    manager.PlayMusic("short", true, [&] {
        ++calls;
        manager.UnloadMusic("short");
        manager.UnloadMusic("intro");
        manager.LoadSound("late", rig.Tone("late.wav", Sound), 1.0f);
    });
    // The 0.2-second track ends within a few updates; its end callback unloads itself and intro,
    // and loads a sound.
    ASSERT_TRUE(PlayUntil([&] { return calls > 0; }, [&] { manager.Update(0.005f); }));
    // One more Update after the callback checks that it is not called again and that the manager
    // copes with the tracks it removed.
    manager.Update(0.005f);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(manager.IsMusicLoaded("short"));
    EXPECT_FALSE(manager.IsMusicLoaded("intro"));
    EXPECT_TRUE(manager.IsSoundLoaded("late"));
    EXPECT_EQ("", manager.GetCurrentMusicName());
}

TEST_F(AudioManagerTest, AMusicPlayedOnceCallsTheScriptFunctionAtItsEnd)
{
    ASSERT_TRUE(manager.LoadMusic("short", rig.Tone("short.ogg", ToneSpec{SoundFileType::OggVorbis, 1, 22050, 0.2}),
                                  1.0f));
    Norvane::CScriptManager* script = Norvane::CScriptManager::Instance();
    // The Lua global counts how many times the end function runs, and the lambda below reads it
    // back through luabind.
    script->DoString("musicEnds = 0 function OnMusicEnd() musicEnds = musicEnds + 1 end");
    auto ends = [&] { return luabind::object_cast<int>(luabind::globals(script->GetState())["musicEnds"]); };

    manager.PlayMusic("short", true, [script] { script->CallFunction("OnMusicEnd"); });
    ASSERT_TRUE(PlayUntil([&] { return ends() > 0; }, [&] { manager.Update(0.005f); }));
    // Since done never returns true, this plays 0.4 s more, long enough that a repeat of the track
    // would call the function a second time.
    PlayUntil([] { return false; }, [&] { manager.Update(0.005f); }, 0.4);
    EXPECT_EQ(1, ends());
}

TEST_F(AudioManagerTest, VolumesReachTheStreamsAtTheNextUpdate)
{
    ASSERT_TRUE(manager.LoadSound("click", rig.Tone("click.wav", Sound), 1.0f));
    ASSERT_TRUE(manager.LoadAmbientSound("wind", rig.Tone("wind.ogg", Music), 1.0f));
    manager.PlayMusic("intro", false);
    manager.PlayAmbientSound("wind", false);
    manager.PlaySound("click", true);
    manager.Update(0.01f);
    CTrack* tracks[] = {manager.FindMusic("intro"), manager.FindAmbientSound("wind"), manager.FindSound("click")};
    // After one Update of 0.01 s, each stream sits 0.01 below its group volume: music at 0.8 gives
    // 0.79, and sound volume 1.0 gives 0.99 for both the ambient and the sound track.
    EXPECT_FLOAT_EQ(0.79f, tracks[0]->GetStream()->GetVolume());
    EXPECT_FLOAT_EQ(0.99f, tracks[1]->GetStream()->GetVolume());
    EXPECT_FLOAT_EQ(0.99f, tracks[2]->GetStream()->GetVolume());

    manager.SetMusicVolume(0.5f);
    manager.SetSoundVolume(0.25f);
    // Setting a volume only stores it; the stream keeps its old volume until the next Update.
    EXPECT_FLOAT_EQ(0.79f, tracks[0]->GetStream()->GetVolume()) << "stored only";
    manager.Update(0.01f);
    EXPECT_FLOAT_EQ(0.49f, tracks[0]->GetStream()->GetVolume());
    // Ambient follows the sound volume, not the music volume: 0.25 gives 0.24, the same as the
    // sound track.
    EXPECT_FLOAT_EQ(0.24f, tracks[1]->GetStream()->GetVolume());
    EXPECT_FLOAT_EQ(0.24f, tracks[2]->GetStream()->GetVolume());
}

TEST(AudioManagerLifetimeTest, DestructionDeletesEveryTrackAndStopsThoseThatDoNotFade)
{
    AudioRig rig;
    const int tracks = CTrack::GetLiveCount();
    host::OutputStreamPtr sound, music;
    {
        CAudioManager manager;
        ASSERT_TRUE(manager.OpenDevice());
        ASSERT_TRUE(manager.LoadSound("click", rig.Tone("click.wav", Sound), 1.0f));
        ASSERT_TRUE(manager.LoadMusic("theme", rig.Tone("theme.ogg", Music), 1.0f));
        manager.PlaySound("click", true);
        manager.PlayMusic("theme", false);
        // The stream handles are copied out so that they outlive the manager and can still be
        // checked after it is destroyed.
        sound = manager.FindSound("click")->GetStream();
        music = manager.FindMusic("theme")->GetStream();
        EXPECT_EQ(tracks + 2, CTrack::GetLiveCount());
    }
    // Destroying the manager deletes every track it loaded, and the looping sound and the unfaded
    // music are both left stopped.
    EXPECT_EQ(tracks, CTrack::GetLiveCount());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());
}
