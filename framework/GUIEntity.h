#pragma once

#include "framework/Entity.h"
#include "platform/Rect.h"

namespace TIRQFramework {

// The older framework's own small GUI base: a hit rectangle that follows the
// entity, and hover and press handling over the process-wide list of GUI
// entities (separate from the controls, which never compete with these).
class CGUIEntity : public CEntity
{
public:
    CGUIEntity();
    ~CGUIEntity() override;

    // The hover and button logic of one frame.
    void Update(float dt) override;
    // The entity's behaviour, then the rectangle is centred on the new
    // screen position (its size kept).
    void OnPositionChanged() override;

    virtual void OnMouseOver(bool over) {}
    virtual void OnLeftButton(bool down) {}
    virtual void OnRightButton(bool down) {}
    // Left and top edges belong to the rectangle, right and bottom do not.
    virtual bool TestPoint(float x, float y);

    void SetRect(float x, float y, float w, float h);
    const palRect& GetRect() const { return m_rect; }

    bool IsHovered() const { return m_hovered; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }

protected:
    palRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // Whether another GUI entity under the point takes the hover from this one.
    bool LosesToAnother(float x, float y) const;

    bool m_hovered = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
};

}  // namespace TIRQFramework
