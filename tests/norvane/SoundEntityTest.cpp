// Sound and music entities on SDL's dummy audio driver (real mixing, no
// sound card), through the script classes where scripts reach them. The
// test plays the sound on by hand, so nothing ends while it looks away.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/Entities/SoundEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "support/AudioFixtures.h"
#include "support/LogInTempFolder.h"
#include "support/HandAudioClock.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using namespace Norvane;

class AudioEngine : public TIRQFramework::CEngine
{
public:
    AudioEngine()
    {
        m_pEntityManager = new CEntityManager;
        m_pAudioManager = new CAudioManager;
    }
    CAudioManager& Audio() { return *m_pAudioManager; }
    CEntityManager& Entities() { return *m_pEntityManager; }
};

class SoundEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Audio().OpenDevice());
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        Run("function TestGet(name) return _G[name] end");
    }

    void TearDown() override
    {
        scripts->DoString("collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
    }

    // A tone file of that length and rate, loaded as a sound and as music
    // under the name.
    void Load(const std::string& name, double seconds, int rate = 8000)
    {
        const std::string path = dir.Path() + "/" + name + ".wav";
        ASSERT_TRUE(WriteTone(path, ToneSpec{SoundFileType::Wav16, 1, rate, seconds}));
        ASSERT_TRUE(engine.Audio().LoadSound(name, path, 1.0f));
        ASSERT_TRUE(engine.Audio().LoadMusic(name, path, 1.0f));
    }

    void Frame()
    {
        engine.Entities().Update(0.01f);
        engine.Audio().Update(0.01f);
    }

    // Plays the sound on by a frame's time before each frame, until done()
    // holds; false when that took more than `seconds` of sound.
    bool PlayFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                         double seconds = 10.0)
    {
        return testsupport::HandAudioClock::PlayUntil(engine.Audio().GetDevice(), done, frame, seconds, 0.01);
    }
    void PlayFrames(double seconds) { PlayFramesUntil([] { return false; }, [this] { Frame(); }, seconds); }

    void Run(const std::string& text) { scripts->DoString(text); }
    int GlobalInt(const char* name) { return CallScriptFunction<int>(scripts, "TestGet", std::string(name)); }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    testsupport::HandAudioClock clock;
    TempDir dir;
    testsupport::LogInTempFolder log;
    AudioEngine engine;
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
};

struct VolumeCase {
    float set;
    float stored;
};

TEST_F(SoundEntityTest, VolumeIsClampedAndTheManagersVolumeAppliedOnce)
{
    Load("tone", 0.25);
    engine.Audio().SetSoundVolume(0.5f);
    CSoundEntity entity("tone");
    TIRQFramework::CSoundTrack* track = engine.Audio().FindSound("tone");
    for (const VolumeCase& c : {VolumeCase{0, 0.001f}, VolumeCase{1, 0.999f}, VolumeCase{0.5f, 0.5f}}) {
        entity.SetVolume(c.set);
        EXPECT_FLOAT_EQ(c.stored, entity.GetVolume());
        EXPECT_FLOAT_EQ(c.stored, track->GetVolume());
    }
    entity.PlaySound(false);
    engine.Audio().Update(0.01f);
    // volume x fade x sound volume, in hundredths: 0.5 x 0.999 x 0.5.
    EXPECT_FLOAT_EQ(0.24f, track->GetStream()->GetVolume());

    track->SetVolume(0.3f);
    entity.SetVolume(0.5f);  // the entity's own value: nothing changes
    EXPECT_FLOAT_EQ(0.3f, track->GetVolume());
}

TEST_F(SoundEntityTest, DurationAtTheSoundsOwnRate)
{
    Load("slow", 0.5, 22050);
    CSoundEntity entity("slow");
    EXPECT_NEAR(0.5f, entity.GetDuration(), 1e-3f);
}

TEST_F(SoundEntityTest, WithoutTrackEveryOperationDoesNothing)
{
    Load("gone", 0.25);
    CSoundEntity unknown("nothing");
    CSoundEntity unloaded("gone");
    CMusicEntity music("gone");
    engine.Audio().UnloadSound("gone");
    engine.Audio().UnloadMusic("gone");
    for (CSoundEntity* entity : {&unknown, &unloaded}) {
        entity->PlaySound(true);
        entity->SetVolume(0.2f);
        entity->SetFading(true);
        entity->Update(0.1f);
        entity->Stop();
        entity->Go();
        EXPECT_FALSE(entity->IsPlaying());
        EXPECT_FALSE(entity->IsFading());
        EXPECT_FLOAT_EQ(1.0f, entity->GetFadingRate());
        EXPECT_FLOAT_EQ(0.0f, entity->GetDuration());
    }
    music.PlayMusic(true);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FLOAT_EQ(1.0f, music.GetFadingRate());
}

TEST_F(SoundEntityTest, CyclicSoundRestartsUnlessItsScreenPausedIt)
{
    Load("blip", 0.05);
    CSoundEntity* entity = CreateSoundEntity("blip");
    entity->PlaySound(true);
    Frame();  // admitted
    ASSERT_TRUE(entity->IsPlaying());
    // Ends, and the next update plays it again.
    ASSERT_TRUE(PlayFramesUntil([&] { return !entity->IsPlaying(); }, [&] { engine.Audio().Update(0.01f); }));
    Frame();
    EXPECT_TRUE(entity->IsPlaying());

    entity->Stop();  // the screen's pause
    EXPECT_FALSE(entity->IsPlaying());
    PlayFrames(0.2);
    EXPECT_FALSE(entity->IsPlaying());
    entity->Go();
    EXPECT_TRUE(entity->IsPlaying());

    entity->StopSound();
    entity->Stop();
    entity->Go();  // stopped by the script: the screen's resume leaves it
    EXPECT_FALSE(entity->IsPlaying());
}

TEST_F(SoundEntityTest, MusicEndCallsTheScriptOnceAndDoesNotRepeat)
{
    Load("song", 0.1);
    Run("ended = 0 called = 0"
        " function OnSongEnd() ended = ended + 1 end"
        " listener = { Finished = function(self) called = called + 1 end }"
        " first = CreateMusicEntity('song') first:PlayMusic(false, 'OnSongEnd')");
    ASSERT_TRUE(console.empty()) << console.front();
    ASSERT_TRUE(PlayFramesUntil([&] { return GlobalInt("ended") == 1; }, [&] { Frame(); }));
    PlayFrames(0.3);
    EXPECT_EQ(1, GlobalInt("ended"));
    Run("assert(not first:IsPlaying()) first:Destroy() first = nil");
    Frame();

    Run("second = CreateMusicEntity('song') second:PlayMusic(true, 'Finished', listener)");
    ASSERT_TRUE(PlayFramesUntil([&] { return GlobalInt("called") == 1; }, [&] { Frame(); }));
    PlayFrames(0.3);
    EXPECT_EQ(1, GlobalInt("called"));

    // Without a callback the music repeats.
    Run("second:PlayMusic(false)");
    EXPECT_TRUE(engine.Audio().FindMusic("song")->GetStream()->GetRepeat());
    PlayFrames(0.3);  // three times the song
    Run("assert(second:IsPlaying()) second = nil");
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(SoundEntityTest, DestroyingAMusicEntityStopsItsFadingMusicAtOnce)
{
    Load("theme", 2.0);
    CMusicEntity* music = CreateMusicEntity("theme");
    music->PlayMusic(true);
    EXPECT_TRUE(music->IsFading());
    Frame();
    ASSERT_TRUE(music->IsPlaying());
    music->Destroy();
    Frame();  // swept
    EXPECT_FALSE(engine.Audio().FindMusic("theme")->GetStream()->IsPlaying());
}

TEST_F(SoundEntityTest, DestroyingAnOldMusicEntityLeavesTheTrackToTheOneThatPlaysItNow)
{
    // The end callback of one song destroys its entity and plays the next
    // through a new entity on the same track.
    Load("short", 0.1);
    Run("done = 0"
        " function Next() first:Destroy() second = CreateMusicEntity('short') second:PlayMusic(false, 'Done') end"
        " function Done() done = done + 1 end"
        " first = CreateMusicEntity('short') first:PlayMusic(false, 'Next')");
    ASSERT_TRUE(PlayFramesUntil([&] { return GlobalInt("done") == 1; }, [&] { Frame(); }));
    Run("second:Destroy() first, second = nil");
    Frame();
    EXPECT_FALSE(engine.Audio().FindMusic("short")->GetStream()->IsPlaying());
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(SoundEntityTest, AMethodCallbackThatFailsIsReportedAndPlayGoesOn)
{
    Load("short", 0.1);
    Run("broken = {} m = CreateMusicEntity('short') m:PlayMusic(false, 'Missing', broken)");
    ASSERT_TRUE(PlayFramesUntil([&] { return !console.empty(); }, [&] { Frame(); }));
    Frame();
    Run("m:Destroy() m = nil");
    Frame();
}

TEST_F(SoundEntityTest, ParticleEntityMadeByTheScriptHasNoSystemAndDoesNothing)
{
    const int before = TIRQFramework::CCountBase::GetCount();
    Run("p = CParticleSystemEntity() assert(p:GetParticleSystem() == nil)"
        " p:SetGeneration(true) p:AffectedByOpacity(true)");
    ASSERT_TRUE(console.empty()) << console.front();
    CParticleSystemEntity* entity = CallScriptFunction<CParticleSystemEntity*>(scripts, "TestGet", std::string("p"));
    ASSERT_NE(nullptr, entity);
    entity->Update(0.1f);
    entity->Render();
    Run("p = nil collectgarbage('collect')");
    EXPECT_EQ(before, TIRQFramework::CCountBase::GetCount());
}

TEST_F(SoundEntityTest, FactoryParticleEntityFiresOnItsFirstUpdate)
{
    CParticleSystemEntity* entity = CreateParticleSystemEntity(dir.Put("none.psi"), "nothing");
    ASSERT_NE(nullptr, entity->GetParticleSystem());
    EXPECT_FLOAT_EQ(-2.0f, entity->GetParticleSystem()->GetAge());
    Frame();  // admitted
    Frame();  // fires
    EXPECT_NE(-2.0f, entity->GetParticleSystem()->GetAge());
    entity->SetGeneration(false);
    Frame();
    EXPECT_FLOAT_EQ(-2.0f, entity->GetParticleSystem()->GetAge());

    // The entity's angle turns the emission only while the system updates.
    entity->GetParticleSystem()->info.fDirection = 0.5f;
    entity->SetAngle(1.0f);
    entity->AffectedByEntityAngle(true);
    Frame();
    EXPECT_FLOAT_EQ(0.5f, entity->GetParticleSystem()->info.fDirection);
    entity->Render();
}

}  // namespace
