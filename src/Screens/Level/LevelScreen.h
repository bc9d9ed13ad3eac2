#pragma once
// A hidden-object level: the screen that owns the level's inventory, panel
// and play field, keeps the level's tasks, flies every found object to its
// line in the panel and tells the level's script object what happened.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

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

    // Seconds from a find: the pulses end and the move starts, the move ends
    // (the arrival), and the fade after the arrival.
    static constexpr float kFlightStart = 1.1f;
    static constexpr float kFlightEnd = 1.85f;
    static constexpr float kFadeTime = 0.3f;
    // Straight pieces of the path from the scene to the panel.
    static constexpr unsigned kFlightSteps = 20;

    CLevelScreen(const std::string& levelName, const std::string& scriptFile);
    // Tells the script object, then ends what still flies.
    ~CLevelScreen() override;

    CPlayField* GetPlayField() const;
    CPanel* GetPanel() const;
    CInventory* GetInventory() const;
    TaskList& GetTasks() { return m_tasks; }
    luabind::object GetScriptObject() const { return m_scriptObject; }
    const std::string& GetLevelName() const { return m_levelName; }

    // A copy of the task goes to the end of the list; each of its names to
    // find now points at the copy, also a name an earlier task had.
    void AddTask(const CTask& task);
    // The name was ever indexed (it stays so after the find).
    bool IsTaskObject(const std::string& name) const;
    // Some task has an object left to find; flying objects do not count.
    bool HasTaskObjects() const;
    int GetNTasks() const { return static_cast<int>(m_tasks.size()); }
    // The level's own copy of the task holding the name; null (and a Warning
    // row) for a name no task holds.
    CTask* GetTask(const std::string& name);
    // Some task has this singular key.
    bool HasTask(const std::string& singularKey) const;
    bool HasTask(const CTask& task) const { return HasTask(task.GetTextSingular()); }
    int GetFlyingCount() const { return static_cast<int>(m_flights.size()); }

    // Called by the play field while the object is still in the scene: the
    // task bookkeeping and the start of the object's flight to the panel.
    // False when the find is refused (no task holds the object, or it flies
    // already): the object then stays where it is.
    bool OnObjectFound(CGameObject* object);
    // The end of a flight: the task line, the fade, the script's calls.
    void OnObjectAddToPanel(CGameObject* object);
    // Used by the panel's "Close" button.
    void Close();
    // Opens the menu and ends the level.
    void ExitToMenu();
    // Ends the level: the screen and what still flies are destroyed.
    virtual void DestroySelf();
    // Forgets the "TaskIsActive" values of every task under the tag.
    void RemoveTasksActiveStates(const std::string& tag);

    void Update(float dt) override;
    void OnFocusGain() override;
    void OnFocusLost() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonPress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;

    // "Resume", and "SetPaused" with 0, end the pause that the "Pause"
    // button began.
    void OnRequest(std::string& text, int value) override;

    // Whether the level stands still: focus lost or the pause screen open.
    bool IsLevelPaused() const { return m_levelPaused; }

protected:
    std::string m_levelName;
    Norvane::CEntityRef<CInventory> m_inventory;
    Norvane::CEntityRef<CPanel> m_panel;
    Norvane::CEntityRef<CPlayField> m_playField;
    TaskList m_tasks;
    luabind::object m_scriptObject;

private:
    typedef std::map<std::string, TaskList::iterator> TaskIndex;

    // A Warning row for each object a task names that the scene does not
    // hold or that shows no picture.
    void WarnOfTaskObjectsNotInTheScene();

    // A found object on its way to the panel, with the name it was found by
    // (a script may rename or destroy the object meanwhile).
    struct SFlight {
        Norvane::CEntityRef<CGameObject> object;
        std::string name;
    };

    CTask* FindTask(const std::string& name, const char* signature);
    // The flight of one object is over, whether the object still exists.
    void Arrive(const SFlight& flight);
    // Opacity 0, tails gone, destroyed: for everything still flying.
    void EndFlights();
    std::vector<SFlight>::iterator FindFlight(std::uint64_t liveId);

    // Stops (restarts) the play field, panel, inventory, flights and the
    // timer; shared by the focus and the pause screen.
    void PauseLevel();
    void ResumeLevel();
    void UpdatePauseState();
    void SetFlightsRunning(bool running);

    TaskIndex m_taskIndex;
    std::vector<SFlight> m_flights;
    Norvane::CEntityRef<Norvane::CScreenEx> m_pauseScreen;
    bool m_focusLost = false;
    bool m_pauseScreenOpen = false;
    bool m_levelPaused = false;
};
