#include "Norvane/AppKit/GUIControl.h"

#include "Norvane/AppKit/ControlRegistry.h"
#include "Norvane/AppKit/HoverCandidates.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Engine.h"
#include "host/VirtualKeys.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

const int kLeftButton = host::VkLButton;
const int kRightButton = 2;

}  // namespace

CGUIControl::CGUIControl()
{
    static std::uint64_t s_made = 0;
    m_serial = ++s_made;
    AddToControlRegistry(this);
}

CGUIControl::~CGUIControl()
{
    RemoveFromControlRegistry(this);
}

// ---- Settings ----

void CGUIControl::SetRect(float x, float y, float w, float h)
{
    m_rectX = x;
    m_rectY = y;
    m_rectW = w;
    m_rectH = h;
    NoteHitShapeChanged();
}

void CGUIControl::SetInHoverArbitration(bool taking)
{
    m_inHoverArbitration = taking;
    NoteHitShapeChanged();
}

void CGUIControl::SetAction(const std::string& action)
{
    m_action = action;
}

void CGUIControl::SetAction(const std::string& action, const luabind::object& callback)
{
    m_action = action;
    m_actionCallback = callback;
}

void CGUIControl::SetAttribute(const std::string& name, float value)
{
    m_attributes[name] = value;
}

void CGUIControl::SetAttribute(const std::string& name, const std::string& text)
{
    m_attributes[name] = text;
}

const CGUIControl::AttributeValue* CGUIControl::FindAttribute(const std::string& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

// ---- Position and hit test ----

void CGUIControl::OnPositionChanged()
{
    CEntity::OnPositionChanged();
    m_rectX = GetScrX() - m_rectW * 0.5f;
    m_rectY = GetScrY() - m_rectH * 0.5f;
    NoteHitShapeChanged();
}

void CGUIControl::OnScaleChanged()
{
    CEntity::OnScaleChanged();
    NoteHitShapeChanged();
}

void CGUIControl::Hide()
{
    CEntity::Hide();
    NoteHitShapeChanged();
}

void CGUIControl::Show()
{
    CEntity::Show();
    NoteHitShapeChanged();
}

bool CGUIControl::TestPoint(float x, float y)
{
    return m_rectX <= x && x <= m_rectX + m_rectW && m_rectY <= y && y <= m_rectY + m_rectH;
}

// ---- Frame logic ----

void CGUIControl::Update(float)
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    if (!engine)
        return;
    if (m_keyEquivalent > 0 && engine->GetPAL()->Input_KeyDown(m_keyEquivalent)) {
        // The action may end this control's life (a script deleting what it
        // owns); the frame then goes on without it.
        CEntityRef<CGUIControl> self(this);
        FireAction();
        if (!self)
            return;
    }
    UpdateMouseState();
}

bool CGUIControl::LosesTo(const CGUIControl& other) const
{
    const float layer = GetLayer();
    const float otherLayer = other.GetLayer();
    if (layer != otherLayer)
        return layer < otherLayer;
    return GetScrZ() < other.GetScrZ();
}

void CGUIControl::UpdateMouseState()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    if (!engine)
        return;
    PAL* pal = engine->GetPAL();
    const float mouseX = engine->GetMouseX();
    const float mouseY = engine->GetMouseY();
    // Every call out below may run script code that makes or deletes
    // controls, this one included.
    const CEntityRef<CGUIControl> self(this);

    // A control that is not shown is never under the mouse, whether it is
    // competing or, still updated, arbitrating itself.
    if (!m_inHoverArbitration || !TestPoint(mouseX, mouseY) || !IsVisible()) {
        if (m_hovered) {
            OnMouseOver(false);
            if (!self)
                return;
            m_hovered = false;
        }
    } else {
        // The calls below may make and delete controls. When they change the
        // list, the walk goes on over what the list then holds after the
        // control it stood at (controls made meanwhile come last), so no
        // entry is read once a control may have gone.
        std::shared_ptr<const HoverCandidateList> walk = HoverCandidates(mouseX, mouseY, pal->Timer_GetTime());
        for (size_t i = 0; i < walk->size(); ++i) {
            CGUIControl* other = (*walk)[i];
            if (!other || other == this || !other->m_inHoverArbitration || !other->TestPoint(mouseX, mouseY) ||
                other->IsPaused() || !other->IsVisible())
                continue;
            if (LosesTo(*other)) {
                if (m_hovered) {
                    OnMouseOver(false);
                    if (!self)
                        return;
                    m_hovered = false;
                }
                return;
            }
            const std::uint64_t reached = other->m_serial;
            const CEntityRef<CGUIControl> loser(other);
            const std::uint64_t generation = HitShapeGeneration();
            other->OnMouseOver(false);
            if (HitShapeGeneration() == generation) {
                // No control was made, deleted or reshaped meanwhile: this
                // one and the loser both still stand, and the list holds.
                other->m_hovered = false;
                continue;
            }
            if (!self)
                return;
            if (CGUIControl* c = loser.Get())
                c->m_hovered = false;
            auto rest = std::make_shared<HoverCandidateList>();
            for (CGUIControl* c : *HoverCandidates(mouseX, mouseY, pal->Timer_GetTime()))
                if (c->m_serial > reached)
                    rest->push_back(c);
            walk = std::move(rest);
            i = static_cast<size_t>(-1);
        }
        if (!m_hovered) {
            OnMouseOver(true);
            if (!self)
                return;
            m_hovered = true;
        }
        if (!m_leftPressed && pal->Input_KeyDown(kLeftButton)) {
            OnLeftButton(true);
            if (!self)
                return;
            m_leftPressed = true;
        }
        if (!m_rightPressed && pal->Input_KeyDown(kRightButton)) {
            OnRightButton(true);
            if (!self)
                return;
            m_rightPressed = true;
        }
    }

    if (m_leftPressed && (pal->Input_KeyUp(kLeftButton) || !pal->Input_GetKeyState(kLeftButton))) {
        OnLeftButton(false);
        if (!self)
            return;
        m_leftPressed = false;
    }
    if (m_rightPressed && (pal->Input_KeyUp(kRightButton) || !pal->Input_GetKeyState(kRightButton))) {
        OnRightButton(false);
        if (!self)
            return;
        m_rightPressed = false;
    }
}

void CGUIControl::OnLeftButton(bool down)
{
    if (!down && m_leftPressed && m_hovered)
        FireAction();
}

void CGUIControl::OnMouseOver(bool) {}
void CGUIControl::OnRightButton(bool) {}

void CGUIControl::FireAction()
{
    if (!m_enabled)
        return;
    if (!m_actionSound.empty())
        PlayEngineSound(m_actionSound);
    if (m_action.empty())
        return;
    // Copies: the call may set another action or delete this control.
    const std::string action = m_action;
    if (m_actionCallback) {
        const luabind::object callback = m_actionCallback;
        CallScriptObject(callback, action);
    } else {
        CScriptManager::Instance()->CallFunction(action);
    }
}

// ---- Script interface ----

void RegisterGUIControlBindings()
{
    using namespace luabind;
    using TIRQFramework::CEntity;
    module(CScriptManager::Instance()->GetState())[
        class_<CRefCounter>("RefCounter"),
        EntityScriptClass<CGUIControl, CEntity, CRefCounter>("GUIControl")
            .def("SetRect", &CGUIControl::SetRect)
            .def("GetTag", &CGUIControl::GetTag)
            .def("SetTag", &CGUIControl::SetTag)
            .def("SetAction", static_cast<void (CGUIControl::*)(const std::string&)>(&CGUIControl::SetAction))
            .def("SetAction", static_cast<void (CGUIControl::*)(const std::string&, const luabind::object&)>(
                                  &CGUIControl::SetAction))
            .def("IsEnabled", &CGUIControl::IsEnabled)
            .def("SetEnabled", &CGUIControl::SetEnabled)
            .def("SetActionSound", &CGUIControl::SetActionSound)
            .def("SetAttribute",
                 static_cast<void (CGUIControl::*)(const std::string&, float)>(&CGUIControl::SetAttribute))
            .def("SetAttribute", static_cast<void (CGUIControl::*)(const std::string&, const std::string&)>(
                                     &CGUIControl::SetAttribute))
            .def("GetKeyEquivalent", &CGUIControl::GetKeyEquivalent)
            .def("SetKeyEquivalent", &CGUIControl::SetKeyEquivalent)
            .def("TestPoint", &CGUIControl::TestPoint)
    ];
}

}  // namespace Norvane
