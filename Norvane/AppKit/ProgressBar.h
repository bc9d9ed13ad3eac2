#pragma once

#include <memory>
#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Graphics/Animation.h"

namespace Norvane {

// A passive bar whose fill, inside the margins, grows with the progress
// (0 to 1); the background is drawn over it. It takes no part in the hover
// arbitration and fires nothing.
class CProgressBar : public CGUIControl
{
public:
    CProgressBar();
    ~CProgressBar() override;

    void Update(float dt) override {}
    void Render() override;

    float GetProgress() const { return m_progress; }
    // Clamped to 0..1.
    void SetProgress(float progress);
    float GetVerticalMargin() const { return m_verticalMargin; }
    void SetVerticalMargin(float margin) { m_verticalMargin = margin; }
    float GetHorizontalMargin() const { return m_horizontalMargin; }
    void SetHorizontalMargin(float margin) { m_horizontalMargin = margin; }
    void SetBackgroundTexture(const std::string& name);
    void SetProgressTexture(const std::string& name);

private:
    float m_progress = 0.0f;
    float m_verticalMargin = 5.0f;
    float m_horizontalMargin = 5.0f;
    std::unique_ptr<CAnimation> m_background;
    std::unique_ptr<CAnimation> m_fill;
};

}  // namespace Norvane
