#include "Norvane/AppKit/Slider.h"

#include <algorithm>
#include <cmath>

#include "Norvane/AppKit/ControlDrawing.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Engine.h"
#include "host/WholeNumber.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

const int NUMBERS_FRAMES = 10;

}  // namespace

CSlider::CSlider() = default;
CSlider::~CSlider() = default;

void CSlider::SetBackgroundTexture(const std::string& name)
{
    m_background.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CSlider::SetFillTexture(const std::string& name)
{
    m_fill.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CSlider::SetKnobTexture(const std::string& name)
{
    m_knob.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CSlider::SetNumbersTexture(const std::string& name, float frameWidth, float frameHeight)
{
    m_numbers.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
    // Sizes the sprite to one frame and shows the current frame again.
    m_numbers->SetTextureRect(0, 0, frameWidth, frameHeight);
    m_numbers->SetHotSpot(frameWidth * 0.5f, frameHeight * 0.5f);
    m_numbers->SetFrames(NUMBERS_FRAMES);
}

int CSlider::NumbersFrame(float value, int frames)
{
    if (!(value > 0.0f) || frames < 2)
        return 0;
    return std::min(host::WholeNumber(value * static_cast<float>(frames - 1), 0, frames) + 1, frames - 1);
}

bool CSlider::ValueUnderPointer(float& value) const
{
    const float travel = GetRectW() - static_cast<float>(m_knobSize);
    if (travel == 0.0f)
        return false;
    float mx = 0.0f, my = 0.0f;
    GetEngine()->GetPAL()->Input_GetMousePos(&mx, &my);
    value = std::min(1.0f, std::max(0.0f, (mx - GetRectX() - static_cast<float>(m_knobSize) * 0.5f) / travel));
    return true;
}

void CSlider::Update(float dt)
{
    if (m_dragging) {
        float value = 0.0f;
        if (ValueUnderPointer(value)) {
            m_dragValue = value;
            if (m_continuous) {
                m_value = value;
                // The action may end this slider's life.
                const CEntityRef<CGUIControl> self(this);
                FireAction();
                if (!self)
                    return;
            }
        }
    }
    CGUIControl::Update(dt);
}

void CSlider::OnLeftButton(bool down)
{
    if (down) {
        m_dragging = true;
        m_dragValue = m_value;
    } else if (m_dragging) {
        m_dragging = false;
        m_value = m_dragValue;
        FireAction();
    }
}

void CSlider::Render()
{
    const float d = (!m_continuous && m_dragging) ? m_dragValue : m_value;
    const float left = GetRectX(), top = GetRectY(), w = GetRectW(), h = GetRectH();
    const float k = static_cast<float>(m_knobSize);
    const float knobX = left + (w - k) * d + k * 0.5f;
    const float knobY = top + h * 0.5f;
    const float opacity = GetScrOpacity();

    if (m_background)
        m_background->RenderStretch(left, top, left + w, top + h);
    if (m_fill) {
        const int clipW = host::WholeNumber(knobX - left), clipH = host::WholeNumber(h);
        // A clip of no area shows nothing of the fill (the renderer would
        // take a width of 0 as "no clipping").
        if (clipW > 0 && clipH > 0) {
            PAL* pal = GetEngine()->GetPAL();
            pal->Gfx_SetClipping(host::WholeNumber(left), host::WholeNumber(top), clipW, clipH);
            {
                CPictureOpacityScope tint(*m_fill, opacity);
                m_fill->Render(left + w * 0.5f, top + h * 0.5f);
            }
            pal->Gfx_SetClipping(0, 0, 0, 0);
        }
    }
    if (m_knob) {
        CPictureOpacityScope tint(*m_knob, opacity);
        m_knob->Render(knobX, knobY);
    }
    if (m_numbers) {
        m_numbers->SetFrame(NumbersFrame(d, m_numbers->GetFrames()));
        CPictureOpacityScope tint(*m_numbers, opacity);
        m_numbers->Render(knobX, knobY);
    }
}

}  // namespace Norvane
