#include "src/Screens/Level/PlayField/PlayField.h"

#include <algorithm>

#include <luabind/luabind.hpp>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/Entities/SoundEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "framework/MovieEntity.h"
#include "framework/SpriteEntity.h"
#include "host/VirtualKeys.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/Hint.h"
#include "src/Screens/Level/Task.h"

using Norvane::CEntityRef;
using Norvane::CGameObjectBase;
using Norvane::CScriptManager;

namespace {

const int kPlayFieldLeftButton = host::VkLButton;
const int kRightButton = host::VkRButton;

bool s_trackObjectUnderMouse = false;

// The game object a screen lists, or the one a play field's reference still
// holds; null for any other object and for one that is gone.
CGameObject* AsGameObject(CGameObjectBase* object)
{
    return dynamic_cast<CGameObject*>(object);
}

CGameObject* AsGameObject(const CEntityRef<CGameObject>& ref)
{
    return ref.Get();
}

// The hit test shared by the play field and the game screens: among the
// objects in order, those shown and not ignored whose picture has an opaque
// texel at the position; the one with the greatest screen Z wins, the
// earliest of equal Z.
template <class Objects, class Ignored>
CGameObject* TopObjectAt(const Objects& objects, const palVector& position, const Ignored& ignored)
{
    CGameObject* best = nullptr;
    float bestZ = 0.0f;
    for (const auto& candidate : objects) {
        CGameObject* object = AsGameObject(candidate);
        if (!object || !object->IsVisible() || !(object->GetScrOpacity() > 0.0f) || ignored(object->GetName()))
            continue;
        const float z = object->GetScrZ();
        // A texel lock per object: skip it for those that could not win.
        if (best && !(z > bestZ))
            continue;
        if (object->GetAnimation() && TIRQFramework::TestPointOnFrame(object, object->GetAnimation(), position)) {
            best = object;
            bestZ = z;
        }
    }
    return best;
}

}  // namespace

CGameObject* FindScreenObjectByPos(Norvane::CGameScreen* screen, const palVector& position,
                                   const std::set<std::string>& ignored)
{
    if (!screen)
        return nullptr;
    return TopObjectAt(screen->GetObjects(), position,
                       [&ignored](const std::string& name) { return ignored.count(name) != 0; });
}

// ---- Construction ----

CPlayField::CPlayField(CLevelScreen* levelScreen) : m_levelScreen(levelScreen)
{
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->RegisterEntity(this);
    CScriptManager::Instance()->SetGlobal("play_field", this);

    Hint* hint = new Hint;
    hint->Hide();
    hint->AttachTo(this);
    hint->SetZ(Hint::kDefaultZ);
    m_hint = hint;
}

CPlayField::~CPlayField()
{
    if (CGameManager* manager = CGameManager::InstanceIfMade())
        manager->SavePlayers();
    // A tool still loose in the player's hand ends with its level.
    for (const ObjectRef& taken : m_toolsTaken)
        if (CGameObject* tool = taken.Get())
            if (!tool->GetParent())
                tool->Destroy();
}

bool CPlayField::GetTrackObjectUnderMouse()
{
    return s_trackObjectUnderMouse;
}

void CPlayField::SetTrackObjectUnderMouse(bool track)
{
    s_trackObjectUnderMouse = track;
}

CLevelScreen* CPlayField::GetLevelScreen() const
{
    return m_levelScreen.Get();
}

luabind::object CPlayField::ScriptObject() const
{
    CLevelScreen* level = m_levelScreen.Get();
    return level ? level->GetScriptObject() : luabind::object();
}

template <class... Args>
void CPlayField::TellLevel(const char* method, const Args&... args) const
{
    const luabind::object level = ScriptObject();
    if (level.is_valid() && luabind::type(level) != LUA_TNIL)
        Norvane::CallScriptMethod(level, method, args...);
}

void CPlayField::TellEntered(CGameObject* object) const
{
    const ObjectRef entered(object);
    TellLevel("OnObjectMouseEnter", object);
    if (s_trackObjectUnderMouse && entered)
        Norvane::PrintToConsole("Obj under mouse:" + entered.Get()->GetName());
}

// ---- Objects ----

void CPlayField::DropLostObjects()
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [](const ObjectRef& ref) { return !ref; }),
                    m_objects.end());
    for (auto it = m_index.begin(); it != m_index.end();)
        it = it->second ? std::next(it) : m_index.erase(it);
}

CGameObject* CPlayField::Find(const std::string& name)
{
    const auto it = m_index.find(name);
    if (it == m_index.end())
        return nullptr;
    if (CGameObject* object = it->second.Get())
        return object;
    DropLostObjects();
    return nullptr;
}

CPlayField::ObjectList CPlayField::GetObjects()
{
    DropLostObjects();
    ObjectList objects;
    objects.reserve(m_objects.size());
    for (const ObjectRef& ref : m_objects)
        objects.push_back(ref.Get());
    return objects;
}

CGameObject* CPlayField::CreateObject(const std::string& name, Norvane::CAnimation* animation, float x, float y,
                                      float z, float angle, float scaleX, float scaleY)
{
    if (CGameObject* existing = Find(name)) {
        CLog::Instance().Error(HtmlEscape("Trying to create object with dublicating name, \t\t\t\t\t\t "
                                          "reference to existing object returned instead - " +
                                          name));
        return existing;
    }
    CLevelScreen* level = m_levelScreen.Get();
    if (!level)
        return nullptr;
    // The level screen makes it through the factory and lists it.
    CGameObjectBase* made = level->CreateObject(name, animation, x, y, z, angle, scaleX, scaleY);
    auto* object = dynamic_cast<CGameObject*>(made);
    if (!object) {
        if (made) {
            LOG_CHECK_WARNING(HtmlEscape("the factory did not make a game object for \"" + name + "\""));
            level->UnregisterGameObject(made);
            made->Detach();
            made->Destroy();
        }
        return nullptr;
    }
    object->AttachTo(this);
    m_objects.emplace_back(object);
    m_index[name] = ObjectRef(object);
    return object;
}

bool CPlayField::HasObject(const std::string& name)
{
    return Find(name) != nullptr;
}

CGameObject* CPlayField::GetObject(const std::string& name)
{
    CGameObject* object = Find(name);
    if (!object)
        LOG_CHECK_WARNING(HtmlEscape("there is no object \"" + name + "\""));
    return object;
}

void CPlayField::RemoveObject(const std::string& name)
{
    CGameObject* object = GetObject(name);
    if (!object)
        return;
    if (m_objectUnderMouse.Refers(object)) {
        const ObjectRef held(object);
        m_objectUnderMouse.Reset();
        TellLevel("OnObjectMouseLeave", object);
        // The script may have removed or destroyed it meanwhile, or put
        // another object under its name.
        object = held.Get();
        if (!object || Find(name) != object)
            return;
    }
    if (CLevelScreen* level = m_levelScreen.Get())
        level->UnregisterGameObject(object);
    object->Detach();
    m_index.erase(name);
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [object](const ObjectRef& ref) { return ref.Refers(object) || !ref; }),
                    m_objects.end());
}

void CPlayField::DeleteObject(const std::string& name)
{
    CEntityRef<CGameObject> object(Find(name));
    RemoveObject(name);
    if (CGameObject* live = object.Get())
        live->Destroy();
}

// Run every frame under the mouse: the held references are read in place,
// and the lists are swept only once an object is found gone.
CGameObject* CPlayField::FindObjectByPos(const palVector& position)
{
    if (std::any_of(m_objects.begin(), m_objects.end(), [](const ObjectRef& ref) { return !ref; }))
        DropLostObjects();
    return TopObjectAt(m_objects, position,
                       [this](const std::string& name) { return m_ignored.count(name) != 0; });
}

// ---- The ignore set ----

void CPlayField::IgnoreOnTestPoint(const std::string& name)
{
    m_ignored.insert(name);
}

void CPlayField::DoNotIgnoreOnTestPoint(const std::string& name)
{
    m_ignored.erase(name);
}

void CPlayField::IgnoreTaskObjectsOnTestPoint(const CTask& task)
{
    for (const std::string& name : task.GetObjectsToFind())
        IgnoreOnTestPoint(name);
}

void CPlayField::DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task)
{
    for (const std::string& name : task.GetObjectsToFind())
        DoNotIgnoreOnTestPoint(name);
}

// ---- The mouse ----

void CPlayField::UpdateObjectUnderMouse()
{
    const TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    const palVector mouse = engine ? palVector(engine->GetMouseX(), engine->GetMouseY()) : palVector();
    TellLevel("OnMouseMove", m_previousMouse, mouse);

    CLevelScreen* level = m_levelScreen.Get();
    CPanel* panel = level ? level->GetPanel() : nullptr;
    CInventory* inventory = level ? level->GetInventory() : nullptr;
    const CGameObject* overPanel = panel ? panel->GetObjectUnderMouse() : nullptr;
    const CGameObject* overInventory = inventory ? inventory->GetObjectUnderMouse() : nullptr;
    // The panel covers the scene; the inventory covers it too, except that
    // a tool in hand looks through every inventory object but its own.
    const bool overToolInHand = overInventory && overInventory->GetName() == m_tool;
    CGameObject* now = nullptr;
    if (!overPanel && !overToolInHand && (!overInventory || !m_tool.empty()))
        now = FindObjectByPos(mouse);

    // An object that is gone is no longer under the mouse and is not told.
    CGameObject* before = m_objectUnderMouse.Get();
    m_objectUnderMouse = ObjectRef(now);
    if (!before && now) {
        TellEntered(now);
    } else if (before && before != now) {
        const ObjectRef entered(now);
        TellLevel("OnObjectMouseLeave", before);
        if (CGameObject* live = entered.Get())
            TellEntered(live);
    }
    m_previousMouse = mouse;
}

void CPlayField::Update(float dt)
{
    UpdateObjectUnderMouse();
    // Told every frame while it stays under the mouse.
    if (CGameObject* object = m_objectUnderMouse.Get())
        TellLevel("OnObjectMouseEnter", object);
    TellLevel("OnUpdate", dt);

    if (PAL* pal = TIRQFramework::CEngine::InstancePAL()) {
        if (pal->Input_KeyDown(kPlayFieldLeftButton))
            MouseButton(1, true);
        if (pal->Input_KeyUp(kPlayFieldLeftButton))
            MouseButton(1, false);
        if (pal->Input_KeyDown(kRightButton))
            MouseButton(2, true);
        if (pal->Input_KeyUp(kRightButton))
            MouseButton(2, false);
    }
    if (!m_timer.IsPaused())
        m_timer.Update(dt);
}

void CPlayField::MouseButton(int button, bool pressed)
{
    if (!pressed) {
        TellLevel("OnObjectMouseUp", m_objectUnderMouse.Get(), button);
        return;
    }
    CGameObject* object = m_objectUnderMouse.Get();
    if (!object)
        return;
    Hint* hint = m_hint.Get();
    if (hint && m_hintTarget.Get() == object)
        hint->Finish();
    if (!m_tool.empty())
        TellLevel("OnToolApply", m_tool, object);
    else if (!IsPaused())
        TellLevel("OnObjectMouseDown", object, button);
}

void CPlayField::Render() {}

// ---- Finds and tools ----

void CPlayField::OnObjectFound(CGameObject* object)
{
    const ObjectRef found(object);
    if (!found) {
        LOG_CHECK_WARNING("OnObjectFound: there is no object to find");
        return;
    }
    const std::string name = object->GetName();
    TellLevel("OnObjectMouseLeave", object);
    if (CGameObject* live = found.Get())
        TellLevel("OnObjectFound", live);
    CLevelScreen* level = m_levelScreen.Get();
    CGameObject* live = found.Get();
    // A refused find leaves the object in the scene: out of it, it would
    // belong to nothing.
    if (!live || !level || !level->OnObjectFound(live))
        return;
    // Only this object leaves the scene: not another of the same name (the
    // found one may be none of the play field's, or the scripts may have
    // put a new one under its name meanwhile).
    live = found.Get();
    if (live && Find(name) == live)
        RemoveObject(name);
}

void CPlayField::OnToolFound(const std::string& name, CGameObject* tool, CGameObject* icon)
{
    CLevelScreen* level = m_levelScreen.Get();
    if (CInventory* inventory = level ? level->GetInventory() : nullptr) {
        inventory->AddTool(name, CInventory::ToolInfo(tool, icon));
        inventory->MoveToolToFreeSlot(name, 0.0f);
    }
    const luabind::object script = ScriptObject();
    if (script.is_valid() && luabind::type(script) != LUA_TNIL) {
        Norvane::CallScriptMethod(script, "OnToolFound", tool);
        return;
    }
    // The level script runs before the level's script object exists: the
    // object hears of the tool at the play field's next update.
    const ObjectRef found(tool);
    m_timer.AddOnce(
        [this, found] {
            if (CGameObject* live = found.Get())
                TellLevel("OnToolFound", live);
        },
        0.0f);
}

CGameObject* CPlayField::ToolObject(const std::string& toolName) const
{
    CLevelScreen* level = m_levelScreen.Get();
    CInventory* inventory = level ? level->GetInventory() : nullptr;
    const CInventory::ToolInfo* info = inventory ? inventory->FindToolInfo(toolName) : nullptr;
    return info ? info->GetTool() : nullptr;
}

void CPlayField::SetTool(const std::string& name)
{
    CGameObject* tool = nullptr;
    if (!name.empty()) {
        tool = ToolObject(name);
        if (!tool)
            LOG_CHECK_WARNING(HtmlEscape("the inventory holds no tool \"" + name + "\""));
        else
            tool->SetLayer(tool->GetLayer() + 1.0f);
    } else if (!m_tool.empty()) {
        if (CGameObject* inHand = ToolObject(m_tool))
            inHand->SetLayer(inHand->GetLayer() - 1.0f);
    }
    m_tool = name;
    if (tool) {
        tool->Detach();
        m_toolsTaken.emplace_back(tool);
        TellLevel("OnSetTool", name);
    }
}

// ---- Hint ----

namespace {

// The names the scripts add to a hint's choice, as a "vector_string"; none
// for a failed call or any other answer.
std::vector<std::string> AdditionalHintObjects()
{
    return Norvane::CallScriptFunction<std::vector<std::string>>(CScriptManager::Instance(),
                                                                  "GetAdditionalHintObjects");
}

}  // namespace

void CPlayField::ShowHint()
{
    CLevelScreen* level = m_levelScreen.Get();
    if (!level)
        return;
    ObjectList candidates;
    for (CGameObject* object : GetObjects())
        if (level->IsTaskObject(object->GetName()) && object->IsVisible() && object->GetOpacity() > 0.0f &&
            object->GetScrOpacity() != 0.0f)
            candidates.push_back(object);

    const std::vector<std::string> names = AdditionalHintObjects();
    // The script may have changed the scene meanwhile.
    const std::vector<ObjectRef> held(candidates.begin(), candidates.end());
    candidates.clear();
    for (const ObjectRef& ref : held)
        if (CGameObject* object = ref.Get())
            if (std::find(names.begin(), names.end(), object->GetName()) == names.end())
                candidates.push_back(object);
    if (candidates.empty())
        for (const std::string& name : names)
            if (CGameObject* object = GetObject(name))
                candidates.push_back(object);
    if (candidates.empty())
        return;

    CGameObject* chosen = candidates.front();
    if (candidates.size() >= 2) {
        PAL* pal = TIRQFramework::CEngine::Instance()->GetPAL();
        int i = pal->Random_Int(0, static_cast<int>(candidates.size()) - 1);
        if (m_hintTarget.Refers(candidates[i]) && m_hintTarget) {
            candidates.erase(candidates.begin() + i);
            i = pal->Random_Int(0, static_cast<int>(candidates.size()) - 1);
        }
        chosen = candidates[i];
    }
    m_hintTarget = ObjectRef(chosen);
    if (Hint* hint = m_hint.Get())
        hint->Start(chosen);
    Norvane::PlayEngineSound("hint");
}

// ---- Pausing ----

namespace {

template <class Action>
void ForEachMediaChild(TIRQFramework::CEntity& parent, Action action)
{
    std::vector<CEntityRef<TIRQFramework::CEntity>> media;
    for (TIRQFramework::CEntity* child : parent.GetChilds())
        if (dynamic_cast<Norvane::CSoundEntity*>(child) || dynamic_cast<TIRQFramework::CMovieEntity*>(child))
            media.emplace_back(child);
    for (const auto& ref : media)
        if (TIRQFramework::CEntity* child = ref.Get())
            action(*child);
}

}  // namespace

void CPlayField::Stop()
{
    CEntity::Stop();
    ForEachMediaChild(*this, [](TIRQFramework::CEntity& child) { child.Stop(); });
}

void CPlayField::Go()
{
    CEntity::Go();
    ForEachMediaChild(*this, [](TIRQFramework::CEntity& child) { child.Go(); });
}
