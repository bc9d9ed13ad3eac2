#pragma once
// Drawing helpers shared by the controls.

#include <cstdint>

#include "platform/Sprite.h"

namespace Norvane {

// The colour with its alpha byte multiplied by the opacity (truncated), the
// red, green and blue bytes kept.
inline std::uint32_t ColorWithOpacity(std::uint32_t color, float opacity)
{
    const std::uint32_t alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (alpha << 24) | (color & 0x00FFFFFF);
}

// For its lifetime the picture's four corners carry its first corner's
// colour with the alpha times the opacity; afterwards that colour again.
// Pictures may be shared, so nothing of the tint outlives the draw.
class CPictureOpacityScope
{
public:
    CPictureOpacityScope(palSprite& picture, float opacity) : m_picture(picture), m_saved(picture.GetColor(0))
    {
        picture.SetColor(ColorWithOpacity(m_saved, opacity));
    }
    ~CPictureOpacityScope() { m_picture.SetColor(m_saved); }
    CPictureOpacityScope(const CPictureOpacityScope&) = delete;
    CPictureOpacityScope& operator=(const CPictureOpacityScope&) = delete;

private:
    palSprite& m_picture;
    std::uint32_t m_saved;
};

}  // namespace Norvane
