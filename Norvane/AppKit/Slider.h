#pragma once

#include <memory>
#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Graphics/Animation.h"

namespace Norvane {

// A horizontal track whose value (0 to 1) follows the pointer while the left
// button, pressed on it, is held. A continuous slider takes the value and
// fires its action every frame of the drag; any slider commits the value and
// fires on the release, wherever the pointer is then.
class CSlider : public CGUIControl
{
public:
    CSlider();
    ~CSlider() override;

    void Update(float dt) override;
    void Render() override;
    void OnLeftButton(bool down) override;

    float GetValue() const { return m_value; }
    // Stored as given.
    void SetValue(float value) { m_value = value; }
    int GetKnobSize() const { return m_knobSize; }
    void SetKnobSize(int size) { m_knobSize = size; }
    bool IsContinuous() const { return m_continuous; }
    void SetContinuous(bool continuous) { m_continuous = continuous; }
    bool IsDragging() const { return m_dragging; }

    void SetBackgroundTexture(const std::string& name);
    void SetFillTexture(const std::string& name);
    void SetKnobTexture(const std::string& name);
    // Ten frames of frameWidth x frameHeight, one for each step of the value.
    void SetNumbersTexture(const std::string& name, float frameWidth, float frameHeight);
    // Still owned by the slider.
    CAnimation* GetNumbersAnimation() const { return m_numbers.get(); }

    // The frame of the numbers picture that shows the value.
    static int NumbersFrame(float value, int frames);

private:
    // The value under the pointer; false when the track leaves the knob no
    // room to move.
    bool ValueUnderPointer(float& value) const;

    bool m_continuous = true;
    bool m_dragging = false;
    float m_value = 0.0f;
    float m_dragValue = 0.0f;
    int m_knobSize = 5;
    std::unique_ptr<CAnimation> m_background;
    std::unique_ptr<CAnimation> m_fill;
    std::unique_ptr<CAnimation> m_knob;
    std::unique_ptr<CAnimation> m_numbers;
};

}  // namespace Norvane
