#include "src/Screens/MovieScreen.h"

#include <stdexcept>

extern "C" {
#include <lauxlib.h>
}

#include "Norvane/AppKit/Application.h"
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Graphics/AnimExEntity.h"
#include "framework/Engine.h"
#include "platform/PAL.h"
#include "platform/ResourceManager.h"
#include "src/Screens/NamedScreenFactory.h"

using Norvane::CScriptManager;
using Norvane::GuardedScriptCall;
using TIRQFramework::CEngine;

namespace {

const char kPopUpStack[] = "PopUpScreensMgr";
const char kFinishHook[] = "OnMovieScreenFinish";

// Set means neither nil nor false; a failing lookup counts as not set.
bool IsScriptGlobalSet(const std::string& name)
{
    return GuardedScriptCall<bool>(name, [&](lua_State* L) {
        if (!CScriptManager::Instance()->PushGlobal(name))
            return false;
        return lua_toboolean(L, -1) != 0;
    });
}

// Calls PopUpScreensMgr:method(argument...) with the lookups inside the
// protected call, so that a missing or wrong table fails as a script error.
template <class... Args>
luabind::object CallPopUpStack(lua_State* L, const char* method, const Args&... args)
{
    if (luaL_loadstring(L, "local stack = PopUpScreensMgr return stack[(...)](stack, select(2, ...))") != 0)
        throw std::runtime_error("PopUpScreensMgr call does not compile");
    luabind::object call(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return luabind::call_function<luabind::object>(call, method, args...);
}

palResourceManager* ResourceScripts()
{
    CEngine* engine = CEngine::Instance();
    return engine ? engine->GetResourceManager() : nullptr;
}

void SetDontSuspend(bool dontSuspend)
{
    if (auto* app = dynamic_cast<Norvane::CApplication*>(CEngine::Instance()))
        app->SetDontSuspend(dontSuspend);
}

bool KeyPressedThisFrame()
{
    PAL* pal = CEngine::InstancePAL();
    return pal && pal->Input_GetKey() != 0;
}

}  // namespace

// ---- Movie screen ----

CMovieScreen::CMovieScreen(const std::string& name, bool popUp) : Norvane::CScreenEx(name), m_popUp(popUp)
{
    SetZ(-1.0f);
    SetOpacity(0.0f);
    SetLayer(1.0f);
    ScreenShow();
    if (!m_popUp)
        return;
    m_pushed = GuardedScriptCall<bool>(std::string(kPopUpStack) + ":Push", [this](lua_State* L) {
        luabind::object self(L, this);
        CallPopUpStack(L, "Push", self);
        m_pushedAs = self;
        return true;
    });
    // A screen the stack does not hold must not take anything off it.
    if (!m_pushed)
        m_popUp = false;
}

CMovieScreen::~CMovieScreen()
{
    if (m_popUp) {
        GuardedScriptCall<void>(std::string(kPopUpStack) + ":GetTop", [this](lua_State* L) {
            luabind::object top = CallPopUpStack(L, "GetTop");
            top.push(L);
            m_pushedAs.push(L);
            const bool onTop = lua_rawequal(L, -1, -2) != 0;
            lua_pop(L, 2);
            if (onTop)
                CallPopUpStack(L, "Pop");
        });
    }
}

void CMovieScreen::Update(float dt)
{
    Norvane::CScreenEx::Update(dt);
    // The fade-out ends paused, and a paused screen is not updated: it would
    // never reach the timed finish when the fade is shorter than the wait.
    if (m_endScheduled && !IsFinished())
        SetPausedFlag(false);

    if (m_terminatesOnAnyKey && KeyPressedThisFrame())
        Finish();
    if (IsFinished())
        return;

    m_duration -= dt;
    if (m_duration > 0.0f)
        return;
    if (!m_fadesOutOnEnd) {
        Finish();
        return;
    }
    if (m_endScheduled)
        return;
    m_endScheduled = true;
    ScreenHide();
    GetTimer().AddOnce([this] { Finish(); }, kFadeOutTime);
}

void CMovieScreen::OnFocusGain()
{
    Norvane::CScreenEx::OnFocusGain();
    SetDontSuspend(false);
}

void CMovieScreen::OnFocusLost()
{
    Norvane::CScreenEx::OnFocusLost();
    SetDontSuspend(true);
}

void CMovieScreen::OnShow()
{
    if (CEngine* engine = CEngine::Instance())
        engine->DisableCursorSprite();
}

void CMovieScreen::OnFinish()
{
    if (IsScriptGlobalSet(kFinishHook))
        Norvane::CallScriptFunction<void>(CScriptManager::Instance(), kFinishHook, GetName());
    Destroy();
    SetVisible(false);
}

void CMovieScreen::Precache(int group)
{
    if (palResourceManager* resources = ResourceScripts())
        resources->Precache(group);
}

void CMovieScreen::Purge(int group)
{
    if (palResourceManager* resources = ResourceScripts())
        resources->Purge(group);
}

// ---- Logo screen ----

CLogoScreen::CLogoScreen(const std::string& name) : CMovieScreen(name, false) {}

CLogoScreen::~CLogoScreen() = default;

void CLogoScreen::Update(float dt)
{
    CMovieScreen::Update(dt);
    // The fade writes nothing once it has ended (at once for a duration of
    // 0), and it ends transparent.
    if (TIRQFramework::CAnimationEffector* fade = m_fade.Get())
        if (fade->GetCurrentTime() >= fade->GetAnimationTime())
            SetOpacity(0.0f);
}

void CLogoScreen::OnShow()
{
    CMovieScreen::OnShow();
    using TIRQFramework::CAnimationEffector;
    const float d = GetDuration();
    auto* fade = new Norvane::CAutoRegisterAnimationEffector;
    fade->AttachTo(this);
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, 0.0f, 0.0f);
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, d / 2.0f, 1.0f);
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, d, 0.0f);
    fade->Play();
    m_fade = fade;
}

void CLogoScreen::SetLogo(const std::string& textureName)
{
    CreateAnimation(textureName)->SetPosXY(512.0f, 384.0f);
}

// ---- Factories and script interface ----

CMovieScreen* CreateMovieScreen(const std::string& name, bool popUp)
{
    auto* screen = new CMovieScreen(name, popUp);
    if (!popUp || screen->IsPushed())
        return screen;
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->WithdrawEntity(screen);
    delete screen;
    return nullptr;
}

namespace {

CMovieScreen* CreatePopUpMovieScreen(const std::string& name)
{
    return CreateMovieScreen(name, true);
}

}  // namespace

namespace Norvane {

void RegisterMovieScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMovieScreen, CScreenEx>("MovieScreen")
            .def("Finish", &CMovieScreen::Finish)
            .def("Precache", &CMovieScreen::Precache)
            .def("Purge", &CMovieScreen::Purge)
            .def("SetDuration", &CMovieScreen::SetDuration)
            .def("TerminatesOnAnyKey", &CMovieScreen::TerminatesOnAnyKey)
            .def("SetTerminatesOnAnyKey", &CMovieScreen::SetTerminatesOnAnyKey)
            .def("FadesOutOnEnd", &CMovieScreen::FadesOutOnEnd)
            .def("SetFadesOutOnEnd", &CMovieScreen::SetFadesOutOnEnd),
        def("CreateMovieScreen", &CreatePopUpMovieScreen),
        def("CreateMovieScreen", &CreateMovieScreen)
    ];
}

void RegisterLogoScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CLogoScreen, CMovieScreen>("LogoScreen")
            .def("SetLogo", &CLogoScreen::SetLogo),
        def("CreateLogoScreen", &CreateNamedScreen<CLogoScreen>)
    ];
}

}  // namespace Norvane
