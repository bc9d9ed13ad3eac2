// The game's script interface: the game manager's class and the game's free
// functions.
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include "Norvane/Core/FileUtilsBindings.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Log/Log.h"
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Graphics/Animation.h"
#include "Norvane/Graphics/AnimationScriptHolder.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "framework/SpriteEntity.h"
#include "platform/ParticleSystem.h"
#include "platform/ResourceManager.h"
#include "framework/SoundTrack.h"
#include "host/AudioStream.h"
#include "platform/PAL.h"
#include "platform/Rect.h"
#include "platform/Vector.h"
#include "src/Base/GameManager.h"

namespace Norvane {

namespace {

using TIRQFramework::CEngine;

bool IsDebugTasksMode(const CGameManager&)
{
    return false;
}

void PlaySoundCyclic(const std::string& name)
{
    if (CAudioManager* audio = EngineAudio())
        audio->PlaySound(name, true);
}

void StopSound(const std::string& name)
{
    if (CAudioManager* audio = EngineAudio())
        audio->StopSound(name);
}

void LoadSound(const std::string& name, const std::string& file)
{
    CAudioManager* audio = EngineAudio();
    if (audio && audio->GetDevice() && !audio->IsSoundLoaded(name))
        audio->LoadSound(name, file, 1.0f);
}

void LoadMusic(const std::string& name, const std::string& file)
{
    CAudioManager* audio = EngineAudio();
    if (audio && audio->GetDevice() && !audio->IsMusicLoaded(name))
        audio->LoadMusic(name, file, 1.0f);
}

void PlayMusic(const std::string& name, bool fade)
{
    if (CAudioManager* audio = EngineAudio())
        audio->PlayMusic(name, fade);
}

// Without fade the track stops at once and stays the current music by name.
void StopMusic(const std::string& name, bool fade)
{
    CAudioManager* audio = EngineAudio();
    if (!audio)
        return;
    if (fade)
        audio->StopMusic(name, true);
    else
        audio->TerminateMusic(name);
}

void TerminateMusic(const std::string& name)
{
    if (CAudioManager* audio = EngineAudio())
        audio->TerminateMusic(name);
}

void SetMusicFadeRate(const std::string& name, float rate)
{
    CAudioManager* audio = EngineAudio();
    if (TIRQFramework::CMusicTrack* track = audio ? audio->FindMusic(name) : nullptr)
        track->SetFadeSpeed(rate);
}

// Rewinds and starts the track's stream at the music volume, then plays the
// music by name with fade, whether or not the track was found.
void RestartMusic(const std::string& name)
{
    CAudioManager* audio = EngineAudio();
    if (!audio)
        return;
    if (TIRQFramework::CMusicTrack* track = audio->FindMusic(name)) {
        if (host::OutputStreamPtr stream = track->GetStream()) {
            stream->Reset();
            stream->SetVolume(audio->GetMusicVolume());
            stream->Play();
        }
    }
    audio->PlayMusic(name, true);
}

// Sample frames over a fixed 44100, whatever the stream's own rate.
float GetCurrentMusicTrackDuration()
{
    CAudioManager* audio = EngineAudio();
    TIRQFramework::CMusicTrack* track = audio ? audio->GetCurrentMusic() : nullptr;
    host::OutputStreamPtr stream = track ? track->GetStream() : nullptr;
    return stream ? static_cast<float>(stream->GetLength()) / 44100.0f : 0.0f;
}

std::string GetCurrentMusicTrackName()
{
    CAudioManager* audio = EngineAudio();
    return audio ? audio->GetCurrentMusicName() : std::string();
}

// The delayed calls: one run of the action once the timer has advanced by
// the delay. A nil timer means the current screen's; without one nothing is
// scheduled, and the log says so.
Timer* TimerOrCurrentScreens(const luabind::object& timer)
{
    if (timer && luabind::type(timer) != LUA_TNIL)
        return luabind::object_cast<Timer*>(timer);
    CScreenEx* screen = CGameManager::Instance().GetCurrentScreen();
    return screen ? &screen->GetTimer() : nullptr;
}

// caller and subject name the call in the log rows.
void Schedule(Timer* timer, std::function<void()> action, float delay, const char* caller,
              const std::string& subject)
{
    if (!timer) {
        CLog::Instance().Warning(
            HtmlEscape(std::string(caller) + ": there is no current screen; " + subject + " is not scheduled"));
        return;
    }
    // A delay that is not a number would never be reached.
    if (std::isnan(delay)) {
        CLog::Instance().Warning(HtmlEscape(std::string(caller) + ": the delay is not a number; 0 is taken"));
        delay = 0.0f;
    }
    timer->AddOnce(std::move(action), delay);
}

void CallLater(const std::string& function, float delay, const luabind::object& timer)
{
    Schedule(TimerOrCurrentScreens(timer), [function] { CScriptManager::Instance()->CallFunction(function); },
             delay, "Timer", function);
}

void CallLaterOnScreen(const std::string& function, float delay)
{
    CallLater(function, delay, luabind::object());
}

void RunLater(const std::string& text, float delay, const luabind::object& timer)
{
    Schedule(TimerOrCurrentScreens(timer), [text] { CScriptManager::Instance()->DoString(text); }, delay,
             "TimerDoString", text);
}

void RunLaterOnScreen(const std::string& text, float delay)
{
    RunLater(text, delay, luabind::object());
}

void RunLaterOnGameTimer(const std::string& text, float delay)
{
    Schedule(&CGameManager::Instance().GetTimer(), [text] { CScriptManager::Instance()->DoString(text); }, delay,
             "GTimerDoString", text);
}

void PauseGameTimer()
{
    CGameManager::Instance().GetTimer().SetPaused(true);
}

void ContinueGameTimer()
{
    CGameManager::Instance().GetTimer().SetPaused(false);
}

bool IsGameTimerPaused()
{
    return CGameManager::Instance().GetTimer().IsPaused();
}

void ClearGameTimer()
{
    CGameManager::Instance().GetTimer().Clear();
}

void LogText(const std::string& text)
{
    CLog::Instance().Info(HtmlEscape("Lua: " + text));
}

// Wide enough for every whole number a script's number holds exactly.
void LogInt(long long value)
{
    LogText(std::to_string(value));
}

void LogFloat(float value)
{
    std::ostringstream text;
    text << value;
    LogText(text.str());
}

std::string GetLocalizedString(const std::string& key)
{
    return CLocalization::Instance().GetString(key);
}

palVector GetMousePos()
{
    palVector position;
    if (PAL* pal = CEngine::InstancePAL())
        pal->Input_GetMousePos(&position.x, &position.y);
    return position;
}

bool GetKeyState(int key)
{
    PAL* pal = CEngine::InstancePAL();
    return pal && pal->Input_GetKeyState(key);
}

int GetKey()
{
    PAL* pal = CEngine::InstancePAL();
    return pal ? pal->Input_GetKey() : 0;
}

void SetFocusTo(CScreenEx* screen)
{
    CEngine* engine = CEngine::Instance();
    if (engine && engine->GetEntityManager())
        engine->GetEntityManager()->SetFocusTo(screen);
}

void ReleaseFocus(CScreenEx* screen)
{
    CEngine* engine = CEngine::Instance();
    if (engine && engine->GetEntityManager())
        engine->GetEntityManager()->ReleaseFocus(screen);
}

// The angle is taken by value: scripts see no change. In constant time for
// every angle (a loop of turns would never end for a huge one); a
// non-finite angle gives a Warning row and 0.
float FixAngle(float angle)
{
    const float fullTurn = 6.2831855f;
    if (!std::isfinite(angle)) {
        LOG_CHECK_WARNING("fix_angle: the angle is not a finite number; 0 is taken");
        return 0.0f;
    }
    angle = std::fmod(angle, fullTurn);
    if (angle < 0.0f)
        angle += fullTurn;
    // A tiny negative remainder rounds up to a whole turn.
    return angle >= fullTurn ? 0.0f : angle;
}

void FixAngleForScript(float angle)
{
    FixAngle(angle);
}

// The texture by its lower-case name; when the cache cannot give it and the
// name ends in one of the characters of ".png", the same name with ".dds"
// in place of its last four characters. A name shorter than that has no
// second try.
ScriptOwnedAnimation CreateAnimationFromFile(const std::string& file, float x, float y, float w, float h, int frames,
                                             float fps)
{
    // The animation then stands still.
    if (!palIsFrameRate(fps))
        LOG_CHECK_WARNING("the frame rate " + std::to_string(fps) + " is refused");
    std::string name = file;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CResourceManager* cache = CResourceManager::Instance();
    CResourceManager::TexturePointer texture = cache->GetTexture(name);
    const std::string pngLetters = ".png";
    if (!texture.GetValue() && name.size() >= pngLetters.size() && pngLetters.find(name.back()) != std::string::npos)
        texture = cache->GetTexture(name.substr(0, name.size() - pngLetters.size()) + ".dds");
    return {new CAnimation(texture, frames, fps, x, y, w, h)};
}

// The script keeps a share of what it is given: a purge leaves it alone.
ScriptHandle<palAnimation> GetResourceAnimation(const std::string& name)
{
    CEngine* engine = CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return {CScriptValueHolder<palAnimation>::Share(resources ? resources->ShareAnimation(name.c_str()) : nullptr)};
}

ScriptHandle<palSprite> GetResourceSprite(const std::string& name)
{
    CEngine* engine = CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return {CScriptValueHolder<palSprite>::Share(resources ? resources->ShareSprite(name.c_str()) : nullptr)};
}

void PrecacheFont(const std::string& file)
{
    CResourceManager::Instance()->GetFont(file, true, false);
}

// Step counts come from scripts: a negative one is a script error.
void MakePositionKeysBySpline(TIRQFramework::CAnimationEffector* effector, const palVector& start,
                              const palVector& control1, const palVector& end, const palVector& control2, int steps,
                              float duration, float startTime)
{
    if (!effector)
        throw std::invalid_argument("MakePositionKeysBySpline: no effector");
    if (steps < 0)
        throw std::invalid_argument("MakePositionKeysBySpline: negative step count " + std::to_string(steps));
    TIRQFramework::MakeBezierKeys(effector, start, control1, end, control2, static_cast<unsigned>(steps), duration,
                                  startTime);
}

CGameManager* GetGameManager()
{
    return &CGameManager::Instance();
}

CEngine* GetEngine()
{
    return CEngine::Instance();
}

float VectorLength(const palVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Rotates the script's vector in place and answers that same script value:
// a reference into it would outlive it once the script drops the vector.
luabind::object RotateVector(const luabind::object& self, float angle)
{
    if (palVector* v = luabind::object_cast_nothrow<palVector*>(self).get_value_or(nullptr))
        v->Rotate(angle);
    return self;
}

float AngleToAxis(const palVector& v)
{
    return v.Angle();
}

float AngleTo(const palVector& v, const palVector& other)
{
    return v.Angle(other);
}

palVector Negated(const palVector& v)
{
    return palVector(-v.x, -v.y);
}

palVector Divided(const palVector& v, float divisor)
{
    return palVector(v.x / divisor, v.y / divisor);
}

bool SameVector(const palVector& a, const palVector& b)
{
    return a.x == b.x && a.y == b.y;
}

bool No()
{
    return false;
}

bool Yes()
{
    return true;
}

}  // namespace

void RegisterGameManagerBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        class_<CGameManager, CScreenController>("CGameManager")
            .def("GetPlayer", &CGameManager::GetPlayer)
            .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
            .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
            .def("AddPlayer", &CGameManager::AddPlayer)
            .def("DeletePlayer", &CGameManager::DeletePlayer)
            .def("GetLastPlayer", &CGameManager::GetLastPlayer)
            .def("GetProfilesCount", &CGameManager::GetProfilesCount)
            .def("SavePlayers", &CGameManager::SavePlayers)
            .def("GetMusicVolume", &CGameManager::GetMusicVolume)
            .def("SetMusicVolume", &CGameManager::SetMusicVolume)
            .def("GetSoundVolume", &CGameManager::GetSoundVolume)
            .def("SetSoundVolume", &CGameManager::SetSoundVolume)
            .def("GetFullScreen", &CGameManager::GetFullScreen)
            .def("SetFullScreen", &CGameManager::SetFullScreen)
            .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
            .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
            .def("IsDebugTasksMode", &IsDebugTasksMode)
            .def_readwrite("last_players_load_result_", &CGameManager::last_players_load_result_),
        EntityScriptClass<TIRQFramework::CSpriteEntity>("SpriteEntity"),
        class_<palRect>("Rect")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("x1", &palRect::x1)
            .def_readwrite("y1", &palRect::y1)
            .def_readwrite("x2", &palRect::x2)
            .def_readwrite("y2", &palRect::y2),
        class_<palVector>("Vector")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def_readwrite("x", &palVector::x)
            .def_readwrite("y", &palVector::y)
            .def("Length", &VectorLength)
            .def("Rotate", &RotateVector)
            .def("Angle", &AngleToAxis)
            .def("Angle", &AngleTo)
            .def("__unm", &Negated)
            .def("__div", &Divided)
            .def("__eq", &SameVector)
            .def(const_self + const_self)
            .def(const_self - const_self)
            .def(const_self * float()),
        class_<CEngine>("Engine")
            .def("SetCursor", &CEngine::SetCursorSpriteName)
            .def("GetCursor", &CEngine::GetCursorSpriteName),
        def("PlaySound", &PlayEngineSound),
        def("PlaySoundCyclic", &PlaySoundCyclic),
        def("StopSound", &StopSound),
        def("LoadSound", &LoadSound),
        def("LoadMusic", &LoadMusic),
        def("PlayMusic", &PlayMusic),
        def("StopMusic", &StopMusic),
        def("TerminateMusic", &TerminateMusic),
        def("GetCurrentMusicTrackName", &GetCurrentMusicTrackName),
        def("GetCurrentMusicTrackDuration", &GetCurrentMusicTrackDuration),
        def("SetMusicFadeRate", &SetMusicFadeRate),
        def("RestartMusic", &RestartMusic),
        def("Timer", &CallLaterOnScreen),
        def("Timer", &CallLater),
        def("TimerDoString", &RunLaterOnScreen),
        def("TimerDoString", &RunLater),
        def("GTimerDoString", &RunLaterOnGameTimer),
        def("GTimerPause", &PauseGameTimer),
        def("GTimerContinue", &ContinueGameTimer),
        def("GTimerPaused", &IsGameTimerPaused),
        def("GTimerClear", &ClearGameTimer),
        def("Log", &LogText),
        def("LogInt", &LogInt),
        def("LogFloat", &LogFloat),
        def("GetString", &GetLocalizedString),
        def("CreateAnimation", &CreateAnimationFromFile),
        def("GetAnimation", &GetResourceAnimation),
        def("GetSprite", &GetResourceSprite),
        def("PrecacheFont", &PrecacheFont),
        def("MakePositionKeysBySpline", &MakePositionKeysBySpline),
        def("GetMousePos", &GetMousePos),
        def("Input_GetKeyState", &GetKeyState),
        def("Input_GetKey", &GetKey),
        def("SetFocusTo", &SetFocusTo),
        def("ReleaseFocus", &ReleaseFocus),
        def("fix_angle", &FixAngleForScript),
        def("GetGameManager", &GetGameManager),
        def("GetEngine", &GetEngine),
        def("IsDebugMode", &No),
        def("IsBuildForCustomerMode", &Yes),
        def("IsReleaseCandidate", &Yes),
        def("UnicodeFontsUsed", &Yes)
    ];
    RegisterFileUtilsBindings(CScriptManager::Instance()->GetState());
}

}  // namespace Norvane
