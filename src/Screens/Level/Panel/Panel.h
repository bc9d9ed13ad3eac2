#pragma once
// The bar at the bottom of a hidden-object level: task list, hint and skip
// countdown, inventory and decorative parts, slid between modes. Its objects
// come from the panel script and are driven by name.
//
// The panel's code is split by concern: Panel.cpp (construction, frame
// update, input, buttons, answers), PanelModes.cpp, PanelTaskList.cpp,
// PanelCountdown.cpp and PanelBindings.cpp (script interface).

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/Engine/EntityRef.h"
#include "platform/Vector.h"
#include "src/Base/GameApp.h"

namespace Norvane {
class CAutoRegisterAnimationEffector;
class CGameObjectBase;
}
class CGameObject;
class CLevelScreen;
class CTask;

// The panel's mode; scripts pass and receive plain numbers.
typedef std::int32_t EPanelMode;
enum : EPanelMode {
    PANEL_MODE_NONE = -1,
    PANEL_MODE_INVENTORY = 0,
    PANEL_MODE_TASKS = 1,
    PANEL_MODE_COMICS = 2,
    PANEL_MODE_MINIGAME = 3,
    PANEL_MODE_RAISED = 4,
    PANEL_MODE_RETRACTED = 5
};

// The bar's y when raised and when lowered out of sight.
const float PANEL_BACK_SHOWN_Y = 720.0f;
const float PANEL_BACK_HIDDEN_Y = 797.0f;

// The hint wait and the mini-game skip wait of the current player: longer
// for a player whose "ChosedPlayMode" holds "Expert"; without a current
// player the normal waits.
float GetStartHintTimer();
float GetStartMiniGameTimer();

class CPanel : public Norvane::CGameScreen, public CQuestionListener
{
public:
    explicit CPanel(CLevelScreen* levelScreen);
    ~CPanel() override;

    void Update(float dt) override;
    void Render() override {}
    void OnFocusGain() override {}
    void OnFocusLost() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonPress(const std::string& name) override { ButtonPress(name); }
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override {}

    void OnAnswer(std::string& text, int value) override;
    void OnRequest(std::string& text, int value) override {}

    CLevelScreen* GetLevelScreen() const;

    // The font of the panel's texts: the task lines and the labels on parts.
    static Norvane::CResourceManager::FontPointer TextFont();

    // ---- Task list ----
    void FillTaskList();
    // Screen position of the line of the task with that singular key.
    palVector GetTaskTextPos(const std::string& taskKey);
    void UpdateTaskTextByTask(const CTask& task);
    void UpdateTaskText(const CTask& task, Norvane::CTextEntity* line);
    void SetTaskTextsVisible(bool visible);
    // The line of the task with that singular key; null when it has none.
    Norvane::CTextEntity* GetTaskText(const std::string& taskKey) const;
    const std::deque<float>& GetColumnWidths() const { return m_columnWidths; }

    // ---- Hover ----
    CGameObject* GetObjectUnderMouse() const;
    void IgnoreOnTestPoint(const std::string& name);
    void DoNotIgnoreOnTestPoint(const std::string& name);
    bool IsIgnoredOnTestPoint(const std::string& name) const { return m_ignoredNames.count(name) != 0; }
    // Each name once however often it was ignored: scripts call this every
    // frame, and one "DoNotIgnoreOnTestPoint" undoes any number of calls.
    const std::set<std::string>& GetIgnoredNames() const { return m_ignoredNames; }

    // ---- Modes ----
    void SetMode(EPanelMode mode);
    EPanelMode GetMode() const { return m_mode; }
    bool IsInMiniGame() const { return m_inMiniGame; }

    // ---- Countdown ----
    void SetDelayTimer(float seconds);
    float GetDelayTimer() const { return m_delayTimer; }
    bool IsHintEnabled() const { return m_delayTimer <= 0.0f; }

private:
    // The panel object of that name. A missing one is reported once per
    // name with a Warning row; the callers then leave it out.
    Norvane::CGameObjectBase* Part(const std::string& name);
    // The bar: the object named "background", looked up until found.
    Norvane::CGameObjectBase* Bar();
    void ReportMissing(const std::string& name);

    // ---- Modes (PanelModes.cpp) ----
    struct Home {
        float x;
        float y;
    };
    // Where the object stood when a mode first moved it; every slide aims
    // at a fixed offset from there, so repeated changes never drift.
    const Home& HomeOf(Norvane::CGameObjectBase* object);
    // One effector per object and property: a new slide or fade replaces
    // the one still running on that property.
    void Animate(Norvane::CGameObjectBase* object, int track, float from, float to);
    void SlideTo(Norvane::CGameObjectBase* object, int track, float target);
    void PlaceAt(Norvane::CGameObjectBase* object, int track, float value);
    void DropEffector(Norvane::CGameObjectBase* object, int track);
    // A part stopped by the countdown would hold its slide until the
    // countdown ends; its running slides end at once instead.
    void FinishSlidesOfStoppedParts();
    void SlideSideGroups(bool out);
    void SinkLowerParts(bool sunk, bool atOnce);
    void MoveBarTo(float y, bool atOnce);
    void RaiseCornice();
    void ShowPart(const std::string& name, bool shown);
    void SetPartVisible(const std::string& name, bool visible);

    // ---- Task list (PanelTaskList.cpp) ----
    std::string TaskLineText(const CTask& task) const;
    float MeasureTask(const CTask& task) const;
    void ComputeTaskOrder();
    void ApplyFinishedLook(Norvane::CTextEntity* line);

    // ---- Countdown (PanelCountdown.cpp) ----
    void CutFill(float remaining, float start);
    void WriteHintTimer();

    Norvane::CEntityRef<Norvane::CGameObjectBase> m_background;
    Norvane::CEntityRef<CLevelScreen> m_levelScreen;
    std::map<std::string, Norvane::CEntityRef<Norvane::CTextEntity>> m_taskTexts;
    bool m_taskTextsVisible = true;
    Norvane::CEntityRef<CGameObject> m_objectUnderMouse;
    float m_delayTimer = 0.0f;
    bool m_inMiniGame = false;
    std::list<CTask*> m_taskOrder;
    std::deque<float> m_columnWidths;
    std::set<std::string> m_ignoredNames;
    EPanelMode m_mode = PANEL_MODE_NONE;

    std::set<std::string> m_reportedMissing;
    std::map<std::uint64_t, Home> m_homes;
    std::map<std::pair<std::uint64_t, int>, Norvane::CEntityRef<Norvane::CAutoRegisterAnimationEffector>>
        m_effectors;
    // The bar's y apart from the sinking of mode 5; unset until a mode
    // raises or lowers it.
    std::optional<float> m_barBaseY;
    // The cornice's own hot spot y, before mode 1 raises its image.
    std::uint64_t m_corniceId = 0;
    const void* m_corniceAnimation = nullptr;
    float m_corniceHotSpotY = 0.0f;
};
