#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include <luabind/object.hpp>

#include "Norvane/Core/Resources/RefCounter.h"
#include "framework/Entity.h"

namespace Norvane {

// Base of everything on screen that answers the mouse and the keyboard, and
// of every screen: a hit rectangle centred on the entity, an enabled flag, a
// tag, a key equivalent, an action (a global script function's name, or the
// argument of a script callback) with an optional sound, named attributes,
// and the per-frame arbitration of which control is under the mouse.
//
// Every live control stands in the control registry; each control's update
// compares it with the others under the mouse there (see HoverCandidates).
// Callbacks that run during that walk may make and delete controls.
class CGUIControl : public TIRQFramework::CEntity, public CRefCounter
{
public:
    // A named setting: a number or a text.
    typedef std::variant<float, std::string> AttributeValue;

    CGUIControl();
    ~CGUIControl() override;

    void Update(float dt) override;
    // The entity's behaviour, then the rectangle is centred on the new
    // screen position (its size kept).
    void OnPositionChanged() override;
    // These change what a hit test may answer.
    void OnScaleChanged() override;
    void Hide() override;
    void Show() override;

    // A left press (true) or release (false) on this control; the base fires
    // the action on a release that ends a press begun on it while it still
    // has the hover.
    virtual void OnLeftButton(bool down);
    // This control won (true) or lost (false) the hover.
    virtual void OnMouseOver(bool over);
    virtual void OnRightButton(bool down);
    // The point lies in the hit rectangle, edges included.
    virtual bool TestPoint(float x, float y);

    // Stored as given; the next position change centres it.
    void SetRect(float x, float y, float w, float h);
    float GetRectX() const { return m_rectX; }
    float GetRectY() const { return m_rectY; }
    float GetRectW() const { return m_rectW; }
    float GetRectH() const { return m_rectH; }

    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // The action; a callback set before stays.
    void SetAction(const std::string& action);
    // The action and the callback that gets it (replacing the callback).
    void SetAction(const std::string& action, const luabind::object& callback);
    const std::string& GetAction() const { return m_action; }
    void SetActionSound(const std::string& sound) { m_actionSound = sound; }

    void SetAttribute(const std::string& name, float value);
    void SetAttribute(const std::string& name, const std::string& text);
    // The value stored under the name; null when there is none.
    const AttributeValue* FindAttribute(const std::string& name) const;

    // A virtual-key code whose key-down fires the action; 0 or less is none.
    void SetKeyEquivalent(int key) { m_keyEquivalent = key; }
    int GetKeyEquivalent() const { return m_keyEquivalent; }

    // Plays the action sound and calls the action, unless disabled.
    void FireAction();
    // The hover and button logic of one frame.
    void UpdateMouseState();

    bool IsHovered() const { return m_hovered; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }

    // Whether the control takes part in the hover arbitration at all. A
    // control that does not (a button's title over its button) never has
    // the hover and never takes it from another.
    void SetInHoverArbitration(bool taking);
    bool IsInHoverArbitration() const { return m_inHoverArbitration; }

private:
    // Whether this control loses the hover to the other at the same point.
    bool LosesTo(const CGUIControl& other) const;

    // The hover walks read these for every competitor: kept together.
    bool m_inHoverArbitration = true;
    bool m_hovered = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    float m_rectX = 0.0f;
    float m_rectY = 0.0f;
    float m_rectW = 0.0f;
    float m_rectH = 0.0f;
    // Order of construction, which is the order of the registry.
    std::uint64_t m_serial = 0;
    bool m_enabled = true;
    int m_tag = -1;
    int m_keyEquivalent = -1;
    std::unordered_map<std::string, AttributeValue> m_attributes;
    std::string m_action;
    luabind::object m_actionCallback;
    std::string m_actionSound;
};

}  // namespace Norvane
