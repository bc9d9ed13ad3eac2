#include "framework/GUIEntity.h"

#include <algorithm>

#include "framework/Engine.h"
#include "framework/GUIEntityList.h"
#include "platform/PAL.h"

namespace TIRQFramework {

CGUIEntity::CGUIEntity()
{
    GUIEntityList().push_back(this);
}

CGUIEntity::~CGUIEntity()
{
    std::list<CGUIEntity*>& list = GUIEntityList();
    list.erase(std::find(list.begin(), list.end(), this));
}

bool CGUIEntity::TestPoint(float x, float y)
{
    return m_rect.x1 <= x && x < m_rect.x2 && m_rect.y1 <= y && y < m_rect.y2;
}

void CGUIEntity::SetRect(float x, float y, float w, float h)
{
    m_rect = palRect(x, y, x + w, y + h);
}

void CGUIEntity::OnPositionChanged()
{
    CEntity::OnPositionChanged();
    const float w = m_rect.x2 - m_rect.x1;
    const float h = m_rect.y2 - m_rect.y1;
    SetRect(GetScrX() - w * 0.5f, GetScrY() - h * 0.5f, w, h);
}

bool CGUIEntity::LosesToAnother(float x, float y) const
{
    // Nothing here calls out, so the list cannot change during the walk.
    for (CGUIEntity* other : GUIEntityList()) {
        if (other == this || !other->TestPoint(x, y) || other->IsPaused() || !other->IsVisible())
            continue;
        if (GetLayer() < other->GetLayer())
            return true;
        if (GetLayer() == other->GetLayer() && GetScrZ() < other->GetScrZ())
            return true;
    }
    return false;
}

void CGUIEntity::Update(float)
{
    CEngine* engine = CEngine::Instance();
    PAL* pal = engine->GetPAL();
    const float mx = engine->GetMouseX(), my = engine->GetMouseY();
    // A listener told of a press may delete this entity; nothing of it is
    // touched once it is gone.
    const std::uint64_t id = GetLiveId();
    auto gone = [id] { return CEntity::FindLive(id) == nullptr; };

    if (!TestPoint(mx, my)) {
        if (m_hovered) {
            m_hovered = false;
            OnMouseOver(false);
            if (gone())
                return;
        }
    } else {
        if (LosesToAnother(mx, my)) {
            if (m_hovered) {
                m_hovered = false;
                OnMouseOver(false);
            }
            return;
        }
        if (!m_hovered) {
            m_hovered = true;
            OnMouseOver(true);
            if (gone())
                return;
        }
        if (pal->Input_KeyDown(1)) {
            m_leftPressed = true;
            OnLeftButton(true);
            if (gone())
                return;
        }
        if (pal->Input_KeyDown(2)) {
            m_rightPressed = true;
            OnRightButton(true);
            if (gone())
                return;
        }
    }
    if (m_leftPressed && pal->Input_KeyUp(1)) {
        m_leftPressed = false;
        OnLeftButton(false);
        if (gone())
            return;
    }
    if (m_rightPressed && pal->Input_KeyUp(2)) {
        m_rightPressed = false;
        OnRightButton(false);
    }
}

}  // namespace TIRQFramework
