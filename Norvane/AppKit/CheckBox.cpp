#include "Norvane/AppKit/CheckBox.h"

#include "Norvane/AppKit/ControlDrawing.h"
#include "framework/Engine.h"
#include "platform/PAL.h"

namespace Norvane {

CCheckBox::CCheckBox() = default;
CCheckBox::~CCheckBox() = default;

void CCheckBox::SetOnTexture(const std::string& name)
{
    m_on.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CCheckBox::SetOffTexture(const std::string& name)
{
    m_off.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CCheckBox::OnLeftButton(bool down)
{
    if (down)
        return;
    float x = 0.0f, y = 0.0f;
    GetEngine()->GetPAL()->Input_GetMousePos(&x, &y);
    const bool toggled = TestPoint(x, y);
    if (toggled)
        m_state = m_state == 0 ? 1 : 0;
    // A toggle is always reported, also when another control holds the
    // hover at that moment.
    if (toggled || (IsLeftPressed() && IsHovered()))
        FireAction();
}

void CCheckBox::Render()
{
    const float left = GetRectX(), top = GetRectY();
    const float right = left + GetRectW(), bottom = top + GetRectH();
    if (m_state != 0 && m_on) {
        CPictureOpacityScope tint(*m_on, GetScrOpacity());
        m_on->RenderStretch(left, top, right, bottom);
    } else if (m_off) {
        m_off->RenderStretch(left, top, right, bottom);
    }
}

}  // namespace Norvane
