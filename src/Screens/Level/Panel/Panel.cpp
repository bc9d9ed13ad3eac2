/*
 * Builds the panel from the panel script and runs it each frame. The constructor runs the script's
 * load function, then labels and layers the parts it finds by name. Update counts down the hint
 * wait, calls the script's update, and tracks the game object under the mouse so the script gets
 * enter, leave, button-down and button-up calls. A missing part is warned about once per name
 * through Part, Bar and ReportMissing. Buttons and answers reach the level screen through a
 * reference whose Get may return null, so each use checks it.
 */
#include "src/Screens/Level/Panel/Panel.h"

#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/MousePosition.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "framework/Engine.h"
#include "host/VirtualKeys.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/PanelSupport.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

using Norvane::CGameObjectBase;
using Norvane::CScriptManager;
using Norvane::CTextEntity;

namespace {

const char* const kPanelScript = "data/Scripts/screens/panel.lua";

// A text carried by a panel object, owned by the entity manager; it lives
// and dies with the object.
void AddPanelText(const std::string& text, float x, float y, CGameObjectBase* object)
{
    CTextEntity* label = new CTextEntity("");
    label->SetZ(3.0f);
    label->SetTextAlignment(10);
    if (object)
        label->AttachTo(object);
    label->SetFontHolder(CPanel::TextFont());
    label->SetText(text);
    label->SetXY(x, y);
    Norvane::EngineEntityManager()->RegisterEntity(label);
}

// The current player's play mode is the expert one.
bool ExpertPlayer()
{
    Norvane::SPlayer* player = panel_support::CurrentPlayer();
    if (!player || !player->gameState.HasState("ChosedPlayMode"))
        return false;
    return player->gameState.GetState("ChosedPlayMode").HasValue("Expert");
}

}  // namespace

// Expert players wait 90 s for a hint and 180 s to skip a mini-game; everyone else waits 60 s and
// 120 s.
float GetStartHintTimer()
{
    return ExpertPlayer() ? 90.0f : 60.0f;
}

float GetStartMiniGameTimer()
{
    return ExpertPlayer() ? 180.0f : 120.0f;
}

CPanel::CPanel(CLevelScreen* levelScreen) : Norvane::CGameScreen(""), m_levelScreen(levelScreen)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoFile(kPanelScript);
    // The script call must come first: the look-ups below find only the objects the script has
    // made, and each absent one is warned about and skipped.
    Norvane::CallScriptFunction<void>(scripts, "PanelOnSceneLoad", this);

    m_background = Part("background");
    if (CGameObjectBase* backButton = Part("button_down_r"))
        AddPanelText(CLocalization::Instance().GetString("BACK"), 2.0f, 0.0f, backButton);
    if (CGameObjectBase* left = Part("left"))
        AddPanelText("", -20.0f, 23.0f, left);
    // The left down button starts hidden; only the right one carries the "BACK" label.
    ShowPart("button_down_l", false);
    // The fill over its background, the finished image over both.
    const std::pair<const char*, float> depths[] = {{"timer_back1", 1.0f}, {"timer_back2", 1.5f}, {"timer_filled", 4.0f}};
    for (const auto& depth : depths)
        if (CGameObjectBase* image = Part(depth.first))
            image->SetZ(depth.second);
}

CPanel::~CPanel() = default;

CLevelScreen* CPanel::GetLevelScreen() const
{
    return m_levelScreen.Get();
}

CGameObjectBase* CPanel::Part(const std::string& name)
{
    CGameObjectBase* object = GetObject(name);
    if (!object)
        ReportMissing(name);
    return object;
}

CGameObjectBase* CPanel::Bar()
{
    // Looked up by name until found: "PanelOnSceneLoad" may switch modes
    // before the constructor's own look-up, right after making the bar.
    if (!m_background.Get())
        m_background = GetObject("background");
    CGameObjectBase* bar = m_background.Get();
    if (!bar)
        ReportMissing("background");
    return bar;
}

void CPanel::ReportMissing(const std::string& name)
{
    // The set's insert reports true only for a new name, so a part asked for every frame logs one
    // Warning row, not one per frame.
    if (m_reportedMissing.insert(name).second)
        LOG_CHECK_WARNING(HtmlEscape("the panel has no object \"" + name + "\""));
}

void CPanel::Update(float dt)
{
    Norvane::CGameScreen::Update(dt);
    // The countdown is clamped at zero. With 0.5 s left and a 0.8 s frame it becomes 0, not -0.3,
    // so IsHintEnabled turns true on that frame.
    if (m_delayTimer > 0.0f)
        SetDelayTimer(dt < m_delayTimer ? m_delayTimer - dt : 0.0f);

    const Norvane::SPoint mouse = Norvane::GetMousePosition();

    CScriptManager* scripts = CScriptManager::Instance();
    Norvane::CallScriptFunction<void>(scripts, "PanelOnUpdate", dt);

    // An object a script destroyed counts as left without a call: there is
    // nothing left to tell the script about.
    CGameObject* const before = m_objectUnderMouse.Get();
    // Objects whose names were passed to IgnoreOnTestPoint are skipped here, so the hit test can
    // fall through to whatever lies beneath them.
    CGameObject* const now = FindScreenObjectByPos(this, palVector(mouse.x, mouse.y), m_ignoredNames);
    Norvane::CEntityRef<CGameObject> nowRef(now);
    m_objectUnderMouse = nowRef;
    // When the old object is gone or nothing was hovered, only the enter call is sent.
    if (!before && now) {
        Norvane::CallScriptFunction<void>(scripts, "PanelOnObjectMouseEnter", now);
    } else if (before && before != now) {
        Norvane::CallScriptFunction<void>(scripts, "PanelOnObjectMouseLeave", before);
        // Read again through the reference: the leave call's script may have destroyed the new
        // object.
        if (CGameObject* entered = nowRef.Get())
            Norvane::CallScriptFunction<void>(scripts, "PanelOnObjectMouseEnter", entered);
    }

    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    if (!pal)
        return;
    // Button presses go to whatever is hovered on this frame, so a release over a different object
    // goes to that one.
    if (pal->Input_KeyDown(host::VkLButton))
        if (CGameObject* held = m_objectUnderMouse.Get())
            Norvane::CallScriptFunction<void>(scripts, "PanelOnObjectMouseDown", held);
    if (pal->Input_KeyUp(host::VkLButton))
        if (CGameObject* held = m_objectUnderMouse.Get())
            Norvane::CallScriptFunction<void>(scripts, "PanelOnObjectMouseUp", held);
    if (pal->Input_KeyDown(host::VkEscape))
        scripts->CallFunction("StartIngameMenu");
}

void CPanel::OnFocusLost()
{
    CGameObject* held = m_objectUnderMouse.Get();
    // Cleared before the script runs, so the script sees nothing under the mouse, and the next
    // Update sends a fresh enter call.
    m_objectUnderMouse.Reset();
    if (held)
        Norvane::CallScriptFunction<void>(CScriptManager::Instance(), "PanelOnObjectMouseLeave", held);
}

CGameObject* CPanel::GetObjectUnderMouse() const
{
    return m_objectUnderMouse.Get();
}

void CPanel::IgnoreOnTestPoint(const std::string& name)
{
    m_ignoredNames.insert(name);
}

void CPanel::DoNotIgnoreOnTestPoint(const std::string& name)
{
    m_ignoredNames.erase(name);
}

void CPanel::OnButtonMouseEnter(const std::string&)
{
    Norvane::PlayEngineSound("MouseOver");
}

void CPanel::ButtonPress(const std::string& name)
{
    if (name == "Exit") {
        Stop();
    } else if (name == "Hint") {
        CLevelScreen* level = GetLevelScreen();
        if (CPlayField* playField = level ? level->GetPlayField() : nullptr)
            playField->ShowHint();
        // The hint wait restarts even when there is no play field to show a hint.
        SetDelayTimer(GetStartHintTimer());
    } else if (name == "Close") {
        if (CLevelScreen* level = GetLevelScreen())
            level->Close();
    }
}

void CPanel::OnAnswer(std::string& text, int)
{
    if (text == "EXIT_TO_MENU") {
        if (CLevelScreen* level = GetLevelScreen())
            level->ScreenDestroy();
        // The fade-out runs on: the level and its play field are still there.
        CLevelScreen* level = GetLevelScreen();
        if (CPlayField* playField = level ? level->GetPlayField() : nullptr)
            playField->Stop();
        // Puts the default cursor back for the menu.
        if (GameApp* app = TheGameApp())
            app->SetCustomCursor("CursorDefault");
    } else if (text == "Resume") {
        Go();
    }
}
