#pragma once
// A hidden-object level: the screen that owns the level's inventory, panel
// and play field, keeps the level's tasks, flies every found object to its
// line in the panel and tells the level's script object what happened.

#include <list>
#include <map>
#include <string>

#include <luabind/object.hpp>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Engine/EntityRef.h"
#include "src/Base/GameApp.h"
#include "src/Screens/Level/Task.h"

class CGameObject;
class CInventory;
class CPanel;
class CPlayField;

class CLevelScreen : public Norvane::CGameScreen, public CQuestionListener
{
public:
    // Tasks live in a list so that the index, the panel's order and "GetTask"
    // keep pointing at them while tasks are added.
    typedef std::list<CTask> TaskList;

    CLevelScreen(const std::string& levelName, const std::string& scriptFile);
    ~CLevelScreen() override;

    CPlayField* GetPlayField() const;
    CPanel* GetPanel() const;
    CInventory* GetInventory() const;
    TaskList& GetTasks() { return m_tasks; }
    luabind::object GetScriptObject() const { return m_scriptObject; }

    bool IsTaskObject(const std::string& name) const;
    bool HasTaskObjects() const;

    // Called by the play field while the object is still in the scene.
    void OnObjectFound(CGameObject* object);
    // Used by the panel's "Close" button.
    void Close();

    void ButtonPress(const std::string& name) override;
    void OnRequest(std::string& text, int value) override;

protected:
    std::string m_levelName;
    Norvane::CEntityRef<CInventory> m_inventory;
    Norvane::CEntityRef<CPanel> m_panel;
    Norvane::CEntityRef<CPlayField> m_playField;
    TaskList m_tasks;
    luabind::object m_scriptObject;
};
