#pragma once
// A game screen whose behaviour lives in a script object: the screen runs a
// script file, asks the global function named after the class for the
// object, and forwards its frames, the mouse over and clicks on its game
// objects, focus changes, buttons, list boxes and its own end to the
// object's methods.

#include <set>
#include <string>

#include <luabind/object.hpp>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Engine/EntityRef.h"

class CGameObject;

class CScriptedGameScreen : public Norvane::CGameScreen
{
public:
    CScriptedGameScreen(const std::string& scriptFile, const std::string& className);
    ~CScriptedGameScreen() override;

    // Tells the script object of the end while the screen is still live for
    // the scripts, then finishes as every screen does.
    void OnBeforeDelete() override;
    void Update(float dt) override;
    void Render() override {}
    void OnFocusGain() override;
    void OnFocusLost() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonPress(const std::string& name) override;
    void OnButtonDepress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;
    void OnListboxClicked(const std::string& name, const std::string& value) override;

    // As of the last hit test; null once that object is gone.
    CGameObject* GetObjectUnderMouse() const;
    // There is no way back: a name stays ignored for the screen's life.
    // A set: scripts call this every frame, and a name is kept once.
    void IgnoreOnTestPoint(const std::string& name) { m_ignoredNames.insert(name); }
    const std::set<std::string>& GetIgnoredNames() const { return m_ignoredNames; }
    const std::string& GetScriptFileName() const { return m_scriptFile; }
    const std::string& GetScreenClassName() const { return m_className; }
    luabind::object GetAssociatedLuaObject() const { return m_scriptObject; }

private:
    // Calls the method of the script object; nothing at all when the class
    // call gave no object.
    template <class... Args>
    void CallObjectMethod(const char* method, const Args&... args);
    void TrackObjectUnderMouse(float x, float y);
    // "OnBeforeDestroy", at most once.
    void TellBeforeDestroy();

    std::string m_scriptFile;
    std::string m_className;
    luabind::object m_scriptObject;
    Norvane::CEntityRef<CGameObject> m_objectUnderMouse;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    std::set<std::string> m_ignoredNames;
    bool m_toldBeforeDestroy = false;
};
