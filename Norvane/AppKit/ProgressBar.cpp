#include "Norvane/AppKit/ProgressBar.h"

#include <algorithm>

namespace Norvane {

CProgressBar::CProgressBar() = default;

CProgressBar::~CProgressBar() = default;

void CProgressBar::SetBackgroundTexture(const std::string& name)
{
    m_background.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CProgressBar::SetProgressTexture(const std::string& name)
{
    m_fill.reset(TakeOrCopy(CreateAnimationByTextureName(name)));
}

void CProgressBar::SetProgress(float progress)
{
    m_progress = std::min(1.0f, std::max(0.0f, progress));
}

void CProgressBar::Render()
{
    const float left = GetRectX(), top = GetRectY(), w = GetRectW(), h = GetRectH();
    if (m_fill) {
        const float innerLeft = left + m_horizontalMargin, innerTop = top + m_verticalMargin;
        const float innerW = w - 2.0f * m_horizontalMargin, innerH = h - 2.0f * m_verticalMargin;
        m_fill->RenderStretch(innerLeft, innerTop, innerLeft + m_progress * innerW, innerTop + innerH);
    }
    if (m_background)
        m_background->RenderStretch(left, top, left + w, top + h);
}

}  // namespace Norvane
