#include "src/Screens/Level/LevelScreen.h"

#include <algorithm>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/AnimationEffector.h"
#include "host/VirtualKeys.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/MenuScreen.h"
#include "src/Screens/PauseScreen.h"

using Norvane::CallScriptMethod;
using Norvane::CEntityRef;
using Norvane::CGameObjectBase;
using Norvane::CScriptManager;
using TIRQFramework::CAnimationEffector;

namespace {

const char* const kTailPreset = "data/ParticleSystem/ObjectMoveTail.psi";
const char* const kTailSprite = "ZoneHighlightParticle";
// How far the curve's control points may stray from the straight way.
const float kControlSpread = 256.0f;
// The control point near the panel lies this much above the task's line.
const float kControlLift = 200.0f;
// The found object is drawn this far above the panel's frame.
const float kOverPanel = 10.0f;
const float kPulseScale = 1.5f;
const float kEndScale = 0.3f;
const float kPauseLayer = 50000.0f;

// Hands the effector to the entity manager and runs it; without a manager
// nobody would delete it, so it goes at once.
void StartEffector(CAnimationEffector* effector)
{
    Norvane::CEntityManager* manager = Norvane::EngineEntityManager();
    if (!manager) {
        effector->Detach();
        delete effector;
        return;
    }
    manager->RegisterEntity(effector);
    effector->Play();
}

// Whether the player can see the object to find it.
bool ShowsAPicture(const CGameObject& object)
{
    const Norvane::CAnimation* picture = object.GetAnimation();
    return picture && picture->GetTexture() != 0;
}

// The object while it exists and is not on its way out.
CGameObject* LiveObject(const CEntityRef<CGameObject>& ref)
{
    CGameObject* object = ref.Get();
    return object && !object->IsDestroyed() ? object : nullptr;
}

}  // namespace

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& scriptFile)
    : Norvane::CGameScreen(levelName), m_levelName(levelName)
{
    CLog::Instance().Info("Loading: " + levelName);

    auto* inventory = new CInventory(this);
    inventory->AttachTo(this);
    m_inventory = inventory;
    auto* panel = new CPanel(this);
    panel->AttachTo(this);
    m_panel = panel;
    auto* playField = new CPlayField(this);
    playField->SetName(scriptFile);
    playField->AttachTo(this);
    m_playField = playField;

    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoFile(scriptFile);
    m_scriptObject = Norvane::CallScriptFunction<luabind::object>(scripts, levelName, levelName);
    WarnOfTaskObjectsNotInTheScene();

    if (CPanel* panel = GetPanel())
        panel->FillTaskList();
    CGameManager::Instance().SavePlayers();
}

CLevelScreen::~CLevelScreen()
{
    CallScriptMethod(m_scriptObject, "OnDestroy");
    m_scriptObject = luabind::object();
    // However the level ended (or the manager went away), what still flies
    // and its tail go with it.
    EndFlights();
    // The pause screen would answer a level that is gone.
    if (Norvane::CScreenEx* pause = m_pauseScreen.Get())
        pause->Destroy();
}

CPlayField* CLevelScreen::GetPlayField() const { return m_playField.Get(); }
CPanel* CLevelScreen::GetPanel() const { return m_panel.Get(); }
CInventory* CLevelScreen::GetInventory() const { return m_inventory.Get(); }

// ---- Tasks ----

void CLevelScreen::AddTask(const CTask& task)
{
    const TaskList::iterator added = m_tasks.insert(m_tasks.end(), task);
    for (const std::string& name : added->GetObjectsToFind()) {
        const TaskIndex::iterator indexed = m_taskIndex.find(name);
        if (indexed == m_taskIndex.end()) {
            m_taskIndex.emplace(name, added);
            continue;
        }
        CLog::Instance().Warning("Level \"" + HtmlEscape(m_levelName) + "\": the tasks \"" +
                                 HtmlEscape(indexed->second->GetTextSingular()) + "\" and \"" +
                                 HtmlEscape(added->GetTextSingular()) + "\" both name the object \"" +
                                 HtmlEscape(name) + "\"; only the later one counts it");
        indexed->second = added;
    }
}

// A task whose object is missing or cannot be seen can never be completed,
// and with it the level: the scripts are told while the level loads.
void CLevelScreen::WarnOfTaskObjectsNotInTheScene()
{
    CPlayField* playField = GetPlayField();
    if (!playField)
        return;
    for (const CTask& task : m_tasks) {
        for (const std::string& name : task.GetObjectsToFind()) {
            const CGameObject* object = playField->HasObject(name) ? playField->GetObject(name) : nullptr;
            const char* fault = !object                     ? "which is not in the scene"
                                : !ShowsAPicture(*object) ? "which has no picture"
                                                          : nullptr;
            if (fault)
                CLog::Instance().Warning("Level \"" + HtmlEscape(m_levelName) + "\": the task \"" +
                                         HtmlEscape(task.GetTextSingular()) + "\" names the object \"" +
                                         HtmlEscape(name) + "\", " + fault + "; the level cannot be completed");
        }
    }
}

bool CLevelScreen::IsTaskObject(const std::string& name) const
{
    return m_taskIndex.count(name) != 0;
}

bool CLevelScreen::HasTaskObjects() const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [](const CTask& task) { return task.GetNumberOfObjects() != 0; });
}

CTask* CLevelScreen::FindTask(const std::string& name, const char* signature)
{
    const TaskIndex::iterator found = m_taskIndex.find(name);
    if (found == m_taskIndex.end()) {
        LogCheckWarning(__FILE__, __LINE__, signature, "no task holds the object \"" + HtmlEscape(name) + "\"");
        return nullptr;
    }
    return &*found->second;
}

CTask* CLevelScreen::GetTask(const std::string& name)
{
    return FindTask(name, __PRETTY_FUNCTION__);
}

bool CLevelScreen::HasTask(const std::string& singularKey) const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [&singularKey](const CTask& task) { return task.GetTextSingular() == singularKey; });
}

void CLevelScreen::RemoveTasksActiveStates(const std::string& tag)
{
    Norvane::SPlayer* player = CGameManager::Instance().GetCurrPlayer();
    if (!player)
        return;
    for (const CTask& task : m_tasks)
        player->gameState.RemoveStateValue("TaskIsActive", m_levelName + "(" + task.GetTextSingular() + ")", tag);
}

// ---- Flights ----

std::vector<CLevelScreen::SFlight>::iterator CLevelScreen::FindFlight(std::uint64_t liveId)
{
    return std::find_if(m_flights.begin(), m_flights.end(),
                        [liveId](const SFlight& flight) { return flight.object.GetLiveId() == liveId; });
}

bool CLevelScreen::OnObjectFound(CGameObject* object)
{
    if (!object) {
        LOG_CHECK_WARNING("no object");
        return false;
    }
    // By live id: a new object may take the address of a flying one that a
    // script destroyed.
    if (FindFlight(object->GetLiveId()) != m_flights.end()) {
        LOG_CHECK_WARNING("the object \"" + HtmlEscape(object->GetName()) + "\" is flying already");
        return false;
    }
    const std::string name = object->GetName();
    CTask* task = FindTask(name, __PRETTY_FUNCTION__);
    if (!task)
        return false;
    task->OnObjectFound(name);

    // Over the panel from now on.
    CPanel* panel = GetPanel();
    CGameObjectBase* background = panel ? panel->GetObject("background") : nullptr;
    CGameObjectBase* cornice = panel ? panel->GetObject("cornice") : nullptr;
    if (background) {
        object->SetLayer(background->GetLayer());
    } else {
        LOG_CHECK_WARNING("the panel has no object \"background\"; the panel's layer is taken");
        if (panel)
            object->SetLayer(panel->GetLayer());
    }
    if (cornice) {
        object->SetZ(cornice->GetScrZ() + kOverPanel);
    } else {
        LOG_CHECK_WARNING("the panel has no object \"cornice\"; the panel's depth is taken");
        object->SetZ((panel ? panel->GetScrZ() : 0.0f) + kOverPanel);
    }

    // Two pulses, then the move to the task's line, shrinking on the way.
    auto* effector = new CAnimationEffector;
    effector->AttachTo(object);
    const float scale = object->GetScale();
    const float scaleKeys[][2] = {
        {0.0f, scale},
        {0.3f, kPulseScale * scale},
        {0.6f, scale},
        {0.9f, kPulseScale * scale},
        {kFlightStart, scale},
        {kFlightEnd, kEndScale * scale},
    };
    for (const auto& key : scaleKeys)
        effector->SetKey(CAnimationEffector::TRACK_SCALE, key[0], key[1]);

    const palVector start(object->GetScrX(), object->GetScrY());
    const palVector end = panel ? panel->GetTaskTextPos(task->GetTextSingular()) : start;
    Norvane::PlatformReference pal;
    const auto stray = [&pal] { return pal ? pal->Random_Float(-kControlSpread, kControlSpread) : 0.0f; };
    // Drawn in this order, one statement each.
    const float r1 = stray();
    const float r2 = stray();
    const float r3 = stray();
    const palVector nearPanel(end.x + r1, end.y - kControlLift);
    const palVector nearStart(start.x + r3, start.y + r2);
    TIRQFramework::MakeBezierKeys(effector, start, nearStart, end, nearPanel, kFlightSteps,
                                  kFlightEnd - kFlightStart, kFlightStart);
    StartEffector(effector);

    const CEntityRef<CGameObject> ref(object);
    GetTimer().AddOnce(
        [ref] {
            if (CGameObject* flying = LiveObject(ref))
                flying->AddParticleSystem(kTailPreset, kTailSprite, true);
        },
        kFlightStart);

    const SFlight flight{ref, name};
    GetTimer().AddOnce([this, flight] { Arrive(flight); }, kFlightEnd);
    m_flights.push_back(flight);

    if (!HasTaskObjects())
        CallScriptMethod(m_scriptObject, "OnLastItemFound", name);
    return true;
}

void CLevelScreen::OnObjectAddToPanel(CGameObject* object)
{
    const std::vector<SFlight>::iterator flight = object ? FindFlight(object->GetLiveId()) : m_flights.end();
    if (flight == m_flights.end()) {
        LOG_CHECK_WARNING("the object is not flying");
        return;
    }
    Arrive(SFlight(*flight));
}

void CLevelScreen::Arrive(const SFlight& flight)
{
    if (FindFlight(flight.object.GetLiveId()) == m_flights.end())
        return;  // the flight was ended with the level

    if (CTask* task = FindTask(flight.name, __PRETTY_FUNCTION__)) {
        task->OnObjectReachedPanel(flight.name);
        if (CPanel* panel = GetPanel())
            panel->UpdateTaskTextByTask(*task);
    }
    // A script may have destroyed the object on its way: then there is
    // nothing to fade and nothing to tell about it.
    CGameObject* object = LiveObject(flight.object);
    if (object) {
        auto* fade = new CAnimationEffector;
        fade->AttachTo(object);
        fade->SetKey(CAnimationEffector::TRACK_OPACITY, 0.0f, object->GetOpacity());
        fade->SetKey(CAnimationEffector::TRACK_OPACITY, kFadeTime, 0.0f);
        StartEffector(fade);
    }
    // Looked up again: the panel's update may have changed the list.
    const std::vector<SFlight>::iterator entry = FindFlight(flight.object.GetLiveId());
    if (entry != m_flights.end())
        m_flights.erase(entry);
    if (object) {
        const CEntityRef<CGameObject> ref = flight.object;
        GetTimer().AddOnce(
            [ref] {
                if (CGameObject* arrived = ref.Get())
                    arrived->Destroy();
            },
            kFadeTime);
        CallScriptMethod(m_scriptObject, "OnObjectReachPanel", object);
        // The script may have ended the level in its answer; an ended level
        // reports nothing more.
        if (IsDestroyed())
            return;
    }

    if (!HasTaskObjects() && m_flights.empty()) {
        CPanel* panel = GetPanel();
        if (CGameObjectBase* button = panel ? panel->GetObject("button_down_r") : nullptr)
            button->Hide();
        else
            LOG_CHECK_WARNING("the panel has no object \"button_down_r\"");
        CallScriptMethod(m_scriptObject, "OnAllItemsFound");
    }
}

void CLevelScreen::EndFlights()
{
    std::vector<SFlight> flights;
    flights.swap(m_flights);
    for (const SFlight& flight : flights) {
        if (CGameObject* object = flight.object.Get()) {
            object->SetOpacity(0.0f);
            object->ResetParticleSystem();
            object->Destroy();
        }
    }
}

// ---- Ending ----

void CLevelScreen::DestroySelf()
{
    Destroy();
    for (CGameObjectBase* object : GetObjects())
        object->ResetParticleSystem();
    // Arrivals and tails due later must not reach the ended level; the
    // timer may be running this call.
    GetTimer().Clear();
    EndFlights();
}

void CLevelScreen::ExitToMenu()
{
    auto* menu = new CMenuScreen("MenuScreen");
    menu->ScreenShow();
    menu->SetOpacity(0.2f);
    DestroySelf();
    if (CPlayField* playField = GetPlayField())
        playField->Stop();
}

void CLevelScreen::Close()
{
    CallScriptMethod(m_scriptObject, "OnClose");
}

// ---- Frame ----

void CLevelScreen::Update(float dt)
{
    CGameScreen::Update(dt);
    // A pause screen that went without answering (it lost the focus) ends
    // the pause as well.
    if (m_pauseScreenOpen && !m_pauseScreen.Get()) {
        m_pauseScreenOpen = false;
        UpdatePauseState();
    }
    // The key first: the ini lookup is only worth it on the frame F10 goes down.
    Norvane::PlatformReference pal;
    if (pal && pal->Input_KeyDown(host::VkF10) && pal->Ini_GetInt("System", "CheatsEnabled", 0) != 0)
        CallScriptMethod(m_scriptObject, "OnAllItemsFound");
}

// ---- Focus and pause ----

void CLevelScreen::OnFocusLost()
{
    m_focusLost = true;
    UpdatePauseState();
    CGameScreen::OnFocusLost();
}

void CLevelScreen::OnFocusGain()
{
    CGameScreen::OnFocusGain();
    m_focusLost = false;
    UpdatePauseState();
}

void CLevelScreen::UpdatePauseState()
{
    const bool paused = m_focusLost || m_pauseScreenOpen;
    if (paused == m_levelPaused)
        return;
    m_levelPaused = paused;
    if (paused)
        PauseLevel();
    else
        ResumeLevel();
}

void CLevelScreen::PauseLevel()
{
    if (CPlayField* playField = GetPlayField())
        playField->Stop();
    if (CPanel* panel = GetPanel()) {
        panel->OnFocusLost();
        panel->Stop();
    }
    if (CInventory* inventory = GetInventory()) {
        inventory->OnFocusLost();
        inventory->Stop();
    }
    SetFlightsRunning(false);
    GetTimer().SetPaused(true);
}

void CLevelScreen::ResumeLevel()
{
    GetTimer().SetPaused(false);
    if (CPlayField* playField = GetPlayField())
        playField->Go();
    if (CPanel* panel = GetPanel())
        panel->Go();
    if (CInventory* inventory = GetInventory())
        inventory->Go();
    SetFlightsRunning(true);
}

void CLevelScreen::SetFlightsRunning(bool running)
{
    // Only the objects' paused flags change: nothing here can end a flight.
    for (const SFlight& flight : m_flights) {
        if (CGameObject* object = flight.object.Get()) {
            if (running)
                object->Go();
            else
                object->Stop();
        }
    }
}

// ---- Buttons and requests ----

void CLevelScreen::ButtonPress(const std::string& name)
{
    if (name == "Pause") {
        auto* pause = new CPauseScreen(this);
        pause->SetLayer(kPauseLayer);
        m_pauseScreen = pause;
        m_pauseScreenOpen = true;
        UpdatePauseState();
        return;
    }
    CallScriptMethod(m_scriptObject, "OnButtonPress", name);
}

void CLevelScreen::OnButtonPress(const std::string& name)
{
    ButtonPress(name);
}

void CLevelScreen::OnButtonMouseEnter(const std::string&) {}
void CLevelScreen::OnButtonMouseLeave(const std::string&) {}

void CLevelScreen::OnRequest(std::string& text, int value)
{
    if (text == "Resume")
        Go();
    else if (text != "SetPaused" || value != 0)
        return;
    m_pauseScreenOpen = false;
    UpdatePauseState();
}
