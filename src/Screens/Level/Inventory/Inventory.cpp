/*
 * Keeps the level's tools in an inventory screen whose logic lives in its script file. AddTool
 * takes a tool's objects over from the level. MoveToolToFreeSlot carries a tool to a slot on the
 * anchor's ring with animation effectors and a timer finish. OnToolMoveToInventoryFinish then
 * attaches the tool to the anchor, swaps in its icon and fixes its position. m_tools, m_slots,
 * m_moving and m_locked are all keyed or filled by tool name or tool object, and a tool stays
 * locked from the start of its move until its finish. Objects are read through entity references
 * because scripts may destroy them at any time.
 */
#include "src/Screens/Level/Inventory/Inventory.h"

#include <algorithm>
#include <set>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "host/VirtualKeys.h"
#include "platform/PAL.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

using Norvane::CAutoRegisterAnimationEffector;
using Norvane::CEntityRef;
using Norvane::CScriptManager;
using TIRQFramework::CAnimationEffector;

namespace {

const char* const kScriptFile = "data/Scripts/screens/inventory.lua";
// Each SetToolsAnchor call appends this many slots.
const int kSlotsPerAnchor = 12;
// The angle between neighbouring slots on the ring.
const float kSlotStep = 0.3354959785938263f;
// Slot 0 stands here in the anchor's parent's space while the anchor stands
// where it stood when the slots were made.
const float kFirstSlotX = 45.0f;
const float kFirstSlotY = 473.0f;
const int kLeftButton = host::VkLButton;

// A field written directly, with its reference left pointing elsewhere, rebinds the reference to
// it, so the new pointer is taken as live. The answer is then null once that object is gone.
CGameObject* CheckedField(CGameObject* field, CEntityRef<CGameObject>& ref)
{
    if (!ref.Refers(field))
        ref = field;
    return ref.Get();
}

// The point expressed in the space of an entity's children, from its
// parent's space; without the entity the spaces are the same.
palVector IntoSpaceOf(const TIRQFramework::CEntity* entity, palVector point)
{
    if (!entity)
        return point;
    // For example, an anchor at (100, 200) with angle 0 maps the point (145, 473) to (45, 273).
    point = point - entity->GetPos();
    point.Rotate(-entity->GetAngle());
    return point;
}

// The inverse of IntoSpaceOf.
palVector OutOfSpaceOf(const TIRQFramework::CEntity* entity, palVector point)
{
    if (!entity)
        return point;
    point.Rotate(entity->GetAngle());
    return entity->GetPos() + point;
}

}  // namespace

// ---- Tool record ----

CInventory::ToolInfo::ToolInfo(CGameObject* tool, CGameObject* icon)
    : m_tool(tool), m_icon(icon), m_toolRef(tool), m_iconRef(icon)
{
}

CGameObject* CInventory::ToolInfo::GetTool() const { return CheckedField(m_tool, m_toolRef); }
CGameObject* CInventory::ToolInfo::GetIcon() const { return CheckedField(m_icon, m_iconRef); }

void CInventory::ToolInfo::SetTool(CGameObject* tool)
{
    m_tool = tool;
    m_toolRef = tool;
}

void CInventory::ToolInfo::SetIcon(CGameObject* icon)
{
    m_icon = icon;
    m_iconRef = icon;
}

void CInventory::ToolInfo::Refresh()
{
    // Each getter reads through its reference, so a field whose object is gone becomes null.
    m_tool = GetTool();
    m_icon = GetIcon();
}

// ---- Inventory ----

CInventory::CInventory(CLevelScreen* levelScreen) : Norvane::CGameScreen(""), m_levelScreen(levelScreen)
{
    SetXY(-4.0f, -4.0f);
    CScriptManager* scripts = CScriptManager::Instance();
    // The file must be run before its load handler can be called; the handler receives this
    // screen.
    scripts->DoFile(kScriptFile);
    Norvane::CallScriptFunction<void>(scripts, "InventoryOnSceneLoad", this);
}

// The pending finishes go with the screen's timer, the effectors with their
// objects.
CInventory::~CInventory() = default;

void CInventory::Update(float dt)
{
    // The base update runs first so that the screen's timer finishes fire before the object under
    // the mouse is sought.
    Norvane::CGameScreen::Update(dt);

    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    // Without an engine, the hit test falls back to the point (0, 0).
    const palVector mouse = engine ? palVector(engine->GetMouseX(), engine->GetMouseY()) : palVector(0, 0);
    m_objectUnderMouse = FindScreenObjectByPos(this, mouse, std::set<std::string>());

    CScriptManager* scripts = CScriptManager::Instance();
    Norvane::CallScriptFunction<void>(scripts, "InventoryOnUpdate", dt);

    PAL* pal = TIRQFramework::CEngine::InstancePAL();
    // No plain pointer is kept across the script call: ask the reference again.
    CGameObject* object = m_objectUnderMouse.Get();
    // The script call above may have destroyed the object, so the reference is read again here.
    if (object && pal && pal->Input_KeyDown(kLeftButton))
        Norvane::CallScriptFunction<void>(scripts, "InventoryOnObjectMouseDown", object);
}

void CInventory::Render() {}

// The inventory keeps no focus of its own.
void CInventory::OnFocusGain() {}

void CInventory::OnFocusLost()
{
    // GetObjectUnderMouse answers null until the next Update finds an object again.
    m_objectUnderMouse.Reset();
}

void CInventory::ButtonPress(const std::string& name)
{
    Norvane::CallScriptFunction<void>(CScriptManager::Instance(), "InventoryOnButtonPress", name);
    // The script sees every button; only "Pause" is passed on to the level, and only while the
    // level screen still exists.
    if (name != "Pause")
        return;
    if (CLevelScreen* level = m_levelScreen.Get())
        level->ButtonPress(name);
}

void CInventory::OnButtonPress(const std::string& name)
{
    ButtonPress(name);
}

void CInventory::OnButtonDepress(const std::string&) {}
void CInventory::OnButtonMouseEnter(const std::string&) {}
void CInventory::OnButtonMouseLeave(const std::string&) {}

CGameObject* CInventory::GetObjectUnderMouse() const
{
    return m_objectUnderMouse.Get();
}

CGameObject* CInventory::GetAnchor() const
{
    return m_anchor.Get();
}

CInventory::ToolInfo* CInventory::LiveTool(const std::string& name) const
{
    const auto found = m_tools.find(name);
    // A record whose tool object is gone counts as absent.
    if (found == m_tools.end() || !found->second->GetTool())
        return nullptr;
    return found->second.get();
}

const CInventory::ToolInfo* CInventory::FindToolInfo(const std::string& name) const
{
    const auto found = m_tools.find(name);
    if (found == m_tools.end())
        return nullptr;
    // Dead fields are cleared in the shared record itself, so later readers see them as null too.
    found->second->Refresh();
    return found->second.get();
}

std::shared_ptr<CInventory::ToolInfo> CInventory::GetToolInfo(const std::string& name) const
{
    const auto found = m_tools.find(name);
    return found == m_tools.end() ? nullptr : found->second;
}

void CInventory::IgnoreInPlayField(const CGameObject* object)
{
    CLevelScreen* level = m_levelScreen.Get();
    if (CPlayField* playField = level ? level->GetPlayField() : nullptr)
        playField->IgnoreOnTestPoint(object->GetName());
}

void CInventory::AddTool(const std::string& name, const ToolInfo& info)
{
    CGameObject* tool = info.GetTool();
    // Without a tool object nothing is taken over and no record is made.
    if (!tool) {
        LOG_CHECK_WARNING("the tool \"" + name + "\" has no tool object");
        return;
    }
    CGameObject* icon = info.GetIcon();
    // New objects start at the opacity the last SetToolsVisible chose.
    const float opacity = m_toolsVisible ? 1.0f : 0.0f;
    CLevelScreen* level = m_levelScreen.Get();

    // A tool still held by the level moves its registration to the inventory; otherwise it stays
    // registered where it is.
    if (level && level->HasObject(tool->GetName())) {
        level->UnregisterGameObject(tool);
        RegisterGameObject(tool);
    }
    IgnoreInPlayField(tool);
    if (CGameObject* anchor = m_anchor.Get())
        tool->AttachTo(anchor);
    tool->SetVisible(true);
    tool->SetOpacity(opacity);

    // The icon is hidden until the tool reaches its slot, at which point
    // OnToolMoveToInventoryFinish shows it.
    if (icon && icon != tool) {
        if (level)
            level->UnregisterGameObject(icon);
        IgnoreInPlayField(icon);
        RegisterGameObject(icon);
        icon->SetVisible(false);
        icon->SetOpacity(opacity);
    }
    // A fresh record replaces any earlier one of this name, so a script holding the old shared
    // record no longer reaches the inventory.
    m_tools[name] = std::make_shared<ToolInfo>(tool, icon);
}

void CInventory::RemoveTool(const std::string& name)
{
    // Example: with slots [A, B, C], removing A clears all three, then moves B into slot 0 and C
    // into slot 1 at once. A later tool whose object is gone loses its slot.
    const auto held = std::find_if(m_slots.begin(), m_slots.end(), [&](const SSlot& s) { return s.tool == name; });
    if (held != m_slots.end()) {
        held->tool.clear();
        // Names first: each move below marks a slot again.
        std::vector<std::string> later;
        for (auto slot = held + 1; slot != m_slots.end(); ++slot) {
            if (slot->tool.empty())
                continue;
            if (slot->tool != name)
                later.push_back(slot->tool);
            slot->tool.clear();
        }
        for (const std::string& other : later)
            MoveToolToFreeSlot(other, 0.0f);
    }

    const auto moving = m_moving.find(name);
    if (moving != m_moving.end()) {
        // The effectors are stopped so that they stop carrying the removed tool.
        CancelMove(moving->second);
        m_moving.erase(moving);
    }
    const auto found = m_tools.find(name);
    if (found == m_tools.end())
        return;
    // Unlock also drops references whose objects are gone.
    Unlock(found->second->GetTool());
    m_tools.erase(found);
}

bool CInventory::HasTools() const
{
    return m_tools.empty();
}

bool CInventory::IsTool(const std::string& name) const
{
    return m_tools.count(name) != 0;
}

bool CInventory::IsTool(const CGameObject* object) const
{
    return object && std::any_of(m_tools.begin(), m_tools.end(), [object](const auto& tool) {
               return tool.second->GetTool() == object || tool.second->GetIcon() == object;
           });
}

std::string CInventory::GetToolName(const CGameObject* object) const
{
    if (!object)
        return "";
    for (const auto& tool : m_tools)
        if (tool.second->GetTool() == object || tool.second->GetIcon() == object)
            return tool.first;
    return "";
}

bool CInventory::IsToolLocked(const CGameObject* object) const
{
    return object && std::any_of(m_locked.begin(), m_locked.end(),
                                 [object](const CEntityRef<CGameObject>& ref) { return ref.Get() == object; });
}

void CInventory::Lock(CGameObject* object)
{
    // Locking twice keeps a single entry.
    if (!IsToolLocked(object))
        m_locked.emplace_back(object);
}

void CInventory::Unlock(const CGameObject* object)
{
    m_locked.erase(std::remove_if(m_locked.begin(), m_locked.end(),
                                  [object](const CEntityRef<CGameObject>& ref) {
                                      return !ref.Get() || ref.Get() == object;
                                  }),
                   m_locked.end());
}

void CInventory::UnlockTools()
{
    m_locked.clear();
}

int CInventory::GetNTools() const
{
    return static_cast<int>(m_tools.size());
}

bool CInventory::IsToolMoving(const std::string& name) const
{
    return m_moving.count(name) != 0;
}

void CInventory::SetToolsAnchor(CGameObject* anchor)
{
    if (!anchor) {
        LOG_CHECK_WARNING("the anchor is nil");
        return;
    }
    m_anchor = anchor;
    // The ring is placed by where the anchor stands now. For example, an anchor at (245, 473)
    // gives slot 0 the offset (-200, 0), and slot i is that offset turned by i steps.
    const palVector first(kFirstSlotX - anchor->GetX(), kFirstSlotY - anchor->GetY());
    for (int i = 0; i < kSlotsPerAnchor; ++i) {
        palVector offset = first;
        offset.Rotate(static_cast<float>(i) * kSlotStep);
        m_slots.push_back({offset, std::string()});
    }
}

std::vector<palVector> CInventory::GetSlotOffsets() const
{
    std::vector<palVector> offsets;
    for (const SSlot& slot : m_slots)
        offsets.push_back(slot.offset);
    return offsets;
}

std::vector<std::string> CInventory::GetSlotTools() const
{
    std::vector<std::string> tools;
    for (const SSlot& slot : m_slots)
        tools.push_back(slot.tool);
    return tools;
}

CInventory::EffectorRef CInventory::Animate(CGameObject* target, float time, std::initializer_list<STween> tweens)
{
    // The effector destroys itself at the end, and the returned reference then reads null.
    auto* effector = new CAutoRegisterAnimationEffector;
    effector->AttachTo(target);
    for (const STween& tween : tweens) {
        effector->SetKey(tween.track, 0.0f, tween.from);
        effector->SetKey(tween.track, time, tween.to);
    }
    effector->SetDestroysOnEnd(true);
    effector->Play();
    return EffectorRef(effector);
}

CInventory::EffectorRef CInventory::AnimatePosition(CGameObject* target, const palVector& from, const palVector& to,
                                                    float time)
{
    return Animate(target, time,
                   {{CAnimationEffector::TRACK_X, from.x, to.x}, {CAnimationEffector::TRACK_Y, from.y, to.y}});
}

void CInventory::CancelMove(SMove& move)
{
    for (const EffectorRef& ref : move.effectors)
        if (CAutoRegisterAnimationEffector* effector = ref.Get())
            effector->Destroy();
    move.effectors.clear();
    // The finish is handled here and then dropped, so it does not run again later through this
    // move.
    if (move.finish)
        move.finish->Finish();
    move.finish.reset();
}

void CInventory::MoveToolToFreeSlot(const std::string& name, float time)
{
    // A name without a record, or whose tool object is gone, only logs a warning.
    ToolInfo* info = LiveTool(name);
    if (!info) {
        LOG_CHECK_WARNING(m_tools.count(name) ? "the tool object of \"" + name + "\" is gone"
                                              : "there is no tool \"" + name + "\"");
        return;
    }
    CGameObject* tool = info->GetTool();
    CGameObject* icon = info->GetIcon();

    // One slot per tool: a tool moved again leaves its old slot.
    palVector offset(0.0f, 0.0f);
    // The first slot that is free or already this tool's wins, so a tool moved again can take an
    // earlier free slot. With no slot found, the offset stays (0, 0), which lands on the anchor
    // itself.
    const auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                                   [&](const SSlot& s) { return s.tool.empty() || s.tool == name; });
    if (slot != m_slots.end()) {
        for (SSlot& other : m_slots)
            if (other.tool == name)
                other.tool.clear();
        slot->tool = name;
        offset = slot->offset;
    }
    Lock(tool);

    CGameObject* anchor = m_anchor.Get();
    // The target lies in the anchor's parent's space; without an anchor, the offset is used as it
    // is.
    const palVector target = OutOfSpaceOf(anchor, offset);

    // A move under way ends here without its finish; so do its effectors,
    // which would otherwise keep pulling the objects towards the old slot.
    SMove& move = m_moving[name];
    CancelMove(move);
    move.target = target;

    // With no time, the move finishes synchronously, and OnToolMoveToInventoryFinish still finds
    // the entry made above.
    if (time <= 0.0f) {
        tool->SetXY(target.x, target.y);
        if (icon)
            icon->SetXY(target.x, target.y);
        OnToolMoveToInventoryFinish(name);
        return;
    }
    move.effectors.push_back(AnimatePosition(tool, tool->GetPos(), target, time));
    if (icon) {
        // The icon starts from its screen position relative to this inventory screen.
        const palVector from(icon->GetScrX() - GetScrX(), icon->GetScrY() - GetScrY());
        move.effectors.push_back(AnimatePosition(icon, from, target, time));
    }
    // After the time runs out, the timer calls the finish by name, which fixes the final position
    // and swaps in the icon.
    move.finish = GetTimer().AddOnce([this, name] { OnToolMoveToInventoryFinish(name); }, time);
}

void CInventory::OnToolMoveToInventoryFinish(const std::string& name)
{
    const auto moving = m_moving.find(name);
    palVector target;
    const bool wasMoving = moving != m_moving.end();
    // The target is copied before CancelMove and erase release the entry.
    if (wasMoving) {
        target = moving->second.target;
        CancelMove(moving->second);
        m_moving.erase(moving);
    }
    ToolInfo* info = LiveTool(name);
    if (!info)
        return;
    CGameObject* tool = info->GetTool();
    CGameObject* icon = info->GetIcon();
    // The tool is unlocked even when it arrives without a recorded move.
    Unlock(tool);

    // The move's effectors may not have written their last keys yet.
    if (wasMoving) {
        tool->SetXY(target.x, target.y);
        if (icon)
            icon->SetXY(target.x, target.y);
    }

    CGameObject* anchor = m_anchor.Get();
    if (anchor)
        tool->AttachTo(anchor);
    if (icon) {
        tool->SetVisible(false);
        icon->SetVisible(true);
    }
    // Attaching changes which space the position is read in, so the target is converted into the
    // anchor's children's space. With the anchor at (100, 200) and angle 0, a target of (145, 473)
    // becomes (45, 273).
    const palVector inAnchor = IntoSpaceOf(anchor, tool->GetPos());
    tool->SetXY(inAnchor.x, inAnchor.y);

    // Once more at the next timer update, unless the tool has left its slot
    // meanwhile (moving again, or taken in hand and detached).
    const CEntityRef<CGameObject> toolRef(tool);
    const CEntityRef<TIRQFramework::CEntity> parentRef(tool->GetParent());
    GetTimer().AddOnce(
        [this, name, toolRef, parentRef, inAnchor] {
            CGameObject* object = toolRef.Get();
            if (object && object->GetParent() == parentRef.Get() && !IsToolMoving(name))
                object->SetXY(inAnchor.x, inAnchor.y);
        },
        0.0f);
}

void CInventory::SetToolsVisible(bool visible, float time)
{
    // A repeated call with the same visibility does nothing, even with a different time.
    if (visible == m_toolsVisible)
        return;
    m_toolsVisible = visible;
    // A fade still running would fight the new one over the opacity.
    for (const EffectorRef& ref : m_fades)
        if (CAutoRegisterAnimationEffector* effector = ref.Get())
            effector->Destroy();
    m_fades.clear();
    for (const auto& entry : m_tools) {
        CGameObject* tool = entry.second->GetTool();
        if (!tool)
            continue;
        CGameObject* icon = entry.second->GetIcon();
        // A tool with an icon fades only its icon; a tool whose object is gone is skipped.
        m_fades.push_back(Animate(icon ? icon : tool, time,
                                  {{CAnimationEffector::TRACK_OPACITY, visible ? 0.0f : 1.0f, visible ? 1.0f : 0.0f}}));
    }
}
