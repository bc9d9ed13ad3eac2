/*
 * Draws the extended sprite entity in its own tint and passes hot spot, colour and
 * texture-rectangle calls on to the held sprite. Each sprite call is guarded, so an entity with no
 * sprite yet skips it, and GetTextureRect then gives an all-zero rectangle.
 */
#include "Norvane/Graphics/SpriteExEntity.h"

#include "Norvane/Graphics/Animation.h"

namespace Norvane {

CSpriteExEntity::~CSpriteExEntity() = default;

void CSpriteExEntity::Render()
{
    if (!m_sprite || !IsVisible())
        return;
    TIRQFramework::DrawPictureOfEntity(*this, *m_sprite, m_tint, m_sprite->GetColor(0));
}

void CSpriteExEntity::SetColorText(const std::string& colorText)
{
    // Parsed once and stored in both fields even without a sprite, so a sprite set later is still
    // drawn in this tint.
    const uint32_t color = ParseColorString(colorText);
    if (m_sprite)
        m_sprite->SetColor(color);
    m_color = color;
    m_tint = color;
}

void CSpriteExEntity::SetHotSpot(float x, float y)
{
    if (m_sprite)
        m_sprite->SetHotSpot(x, y);
}

palRect CSpriteExEntity::GetTextureRect() const
{
    if (!m_sprite)
        return palRect(0.0f, 0.0f, 0.0f, 0.0f);
    float x, y, w, h;
    m_sprite->GetTextureRect(&x, &y, &w, &h);
    return palRect(x, y, w, h);
}

void CSpriteExEntity::SetTextureRect(const palRect& rect)
{
    if (m_sprite)
        m_sprite->SetTextureRect(rect.x1, rect.y1, rect.x2, rect.y2, true);
}

}  // namespace Norvane
