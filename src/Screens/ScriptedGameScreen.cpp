#include "src/Screens/ScriptedGameScreen.h"

#include <string>

#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/Engine.h"
#include "host/VirtualKeys.h"
#include "platform/PAL.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

using Norvane::CEntityRef;
using Norvane::CScriptManager;

namespace {

const int kScriptedLeftButton = host::VkLButton;

bool HoldsObject(const luabind::object& value)
{
    return value.is_valid() && luabind::type(value) != LUA_TNIL;
}

}  // namespace

template <class... Args>
void CScriptedGameScreen::CallObjectMethod(const char* method, const Args&... args)
{
    if (HoldsObject(m_scriptObject))
        Norvane::CallScriptMethod(m_scriptObject, method, args...);
}

CScriptedGameScreen::CScriptedGameScreen(const std::string& scriptFile, const std::string& className)
  : CGameScreen(className), m_scriptFile(scriptFile), m_className(className)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoFile(m_scriptFile);
    // With a script class of that name this is its constructor, given the
    // name and the screen.
    m_scriptObject = Norvane::CallScriptFunction<luabind::object>(scripts, m_className, m_className, this);
}

CScriptedGameScreen::~CScriptedGameScreen()
{
    // Reached untold only when the screen goes without the entity manager's
    // sweep (the manager going away at exit).
    TellBeforeDestroy();
    // The object may hold the screen in its fields; once it is let go, the
    // collections free it (and whatever it made) now, not at some later
    // collection.
    m_scriptObject = luabind::object();
    CScriptManager* scripts = CScriptManager::Instance();
    for (int pass = 0; pass < 2; ++pass)
        Norvane::CallScriptFunction<void>(scripts, "collectgarbage", std::string("collect"));
}

void CScriptedGameScreen::TellBeforeDestroy()
{
    if (m_toldBeforeDestroy)
        return;
    m_toldBeforeDestroy = true;
    CallObjectMethod("OnBeforeDestroy");
}

void CScriptedGameScreen::OnBeforeDelete()
{
    TellBeforeDestroy();
    CGameScreen::OnBeforeDelete();
}

void CScriptedGameScreen::Update(float dt)
{
    CGameScreen::Update(dt);
    CallObjectMethod("OnUpdate", dt);

    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    if (!pal)
        return;
    float x = 0.0f, y = 0.0f;
    pal->Input_GetMousePos(&x, &y);
    if (x != m_lastMouseX || y != m_lastMouseY) {
        TrackObjectUnderMouse(x, y);
        m_lastMouseX = x;
        m_lastMouseY = y;
    }

    // The script may have deleted the held object meanwhile: it is then let
    // go without a word, never passed on.
    if (CGameObject* object = GetObjectUnderMouse()) {
        if (pal->Input_KeyDown(kScriptedLeftButton))
            CallObjectMethod("OnObjectMouseDown", object);
        else if (pal->Input_KeyUp(kScriptedLeftButton))
            CallObjectMethod("OnObjectMouseUp", object);
    }
}

void CScriptedGameScreen::TrackObjectUnderMouse(float x, float y)
{
    const CEntityRef<CGameObject> old(GetObjectUnderMouse());
    m_objectUnderMouse = CEntityRef<CGameObject>(FindScreenObjectByPos(this, palVector(x, y), m_ignoredNames));
    const CEntityRef<CGameObject> found = m_objectUnderMouse;
    if (!old.Get()) {
        if (CGameObject* entered = found.Get())
            CallObjectMethod("OnObjectMouseEnter", entered);
        return;
    }
    if (old.Get() == found.Get())
        return;
    CallObjectMethod("OnObjectMouseLeave", old.Get());
    // The leave handler may have deleted the new object.
    if (CGameObject* entered = found.Get())
        CallObjectMethod("OnObjectMouseEnter", entered);
}

CGameObject* CScriptedGameScreen::GetObjectUnderMouse() const
{
    CGameObject* object = m_objectUnderMouse.Get();
    return object && !object->IsDestroyed() ? object : nullptr;
}

void CScriptedGameScreen::OnFocusGain()
{
    CGameScreen::OnFocusGain();
    CallObjectMethod("OnGainFocus");
}

void CScriptedGameScreen::OnFocusLost()
{
    CGameScreen::OnFocusLost();
    CallObjectMethod("OnLostFocus");
}

void CScriptedGameScreen::ButtonPress(const std::string& name)
{
    CallObjectMethod("OnButtonPress", name);
}

void CScriptedGameScreen::OnButtonPress(const std::string& name)
{
    ButtonPress(name);
}

void CScriptedGameScreen::OnButtonDepress(const std::string& name)
{
    CallObjectMethod("OnButtonDepress", name);
}

void CScriptedGameScreen::OnButtonMouseEnter(const std::string& name)
{
    CallObjectMethod("OnButtonMouseEnter", name);
}

void CScriptedGameScreen::OnButtonMouseLeave(const std::string& name)
{
    CallObjectMethod("OnButtonMouseLeave", name);
}

void CScriptedGameScreen::OnListboxClicked(const std::string& name, const std::string& value)
{
    CallObjectMethod("OnListboxClicked", name, value);
}
