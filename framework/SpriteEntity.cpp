#include "framework/SpriteEntity.h"

#include <cmath>

#include "Norvane/Core/Resources/PlatformReference.h"
#include "framework/Engine.h"
#include "framework/TextureHold.h"
#include "platform/ResourceManager.h"

namespace TIRQFramework {

void DrawPictureOfEntity(const CEntity& entity, palSprite& picture, uint32_t color, uint32_t restoreColor)
{
    const float scaleX = entity.GetScrScaleX(), scaleY = entity.GetScrScaleY();
    // RenderEx would take a vertical scale of 0 for "as the horizontal one".
    if (scaleX == 0.0f || scaleY == 0.0f)
        return;
    const uint32_t alpha = static_cast<uint32_t>(float(color >> 24) * entity.GetScrOpacity());
    picture.SetColor((alpha << 24) | (color & 0x00FFFFFF));
    picture.RenderEx(entity.GetScrX(), entity.GetScrY(), entity.GetScrAngle(), scaleX, scaleY);
    picture.SetColor(restoreColor);
}

namespace {

// The alpha byte of one texel, read through a read-only lock of that texel
// alone; 0 when the texture cannot be locked there. A texel off the surface
// (or no texture) is not asked for: a failed lock writes a log line, and
// these tests run every frame.
uint32_t TexelAlpha(PAL* pal, HTEXTURE texture, int x, int y)
{
    if (!texture || x >= pal->Texture_GetWidth(texture) || y >= pal->Texture_GetHeight(texture))
        return 0;
    const uint32_t* texel = pal->Texture_Lock(texture, true, x, y, 1, 1);
    const uint32_t alpha = texel ? *texel >> 24 : 0;
    pal->Texture_Unlock(texture);
    return alpha;
}

}  // namespace

CSpriteEntity::CSpriteEntity()
{
    SetActive(false);
}

CSpriteEntity::~CSpriteEntity()
{
    DeleteOwnedSprite();
}

void CSpriteEntity::DeleteOwnedSprite()
{
    if (m_ownsSprite)
        delete m_sprite;
    m_sprite = nullptr;
    m_ownsSprite = false;
    m_textureHold.reset();
}

void CSpriteEntity::Render()
{
    if (m_sprite)
        DrawPictureOfEntity(*this, *m_sprite, m_color, m_restoreColor);
}

void CSpriteEntity::SetSprite(const std::string& textureName)
{
    DeleteOwnedSprite();
    if (textureName.empty()) {
        m_sprite = new palSprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        const CEngine* engine = CEngine::Instance();
        palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
        const HTEXTURE texture = resources ? resources->GetTexture(textureName.c_str()) : 0;
        Norvane::PlatformReference pal;
        const float width = texture ? float(pal->Texture_GetWidth(texture, true)) : 0.0f;
        const float height = texture ? float(pal->Texture_GetHeight(texture, true)) : 0.0f;
        m_sprite = new palSprite(texture, 0.0f, 0.0f, width, height);
        m_sprite->SetHotSpot(width * 0.5f, height * 0.5f);
        m_textureHold = HoldEngineTexture(texture);
    }
    m_ownsSprite = true;
    m_color = m_restoreColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSprite(palSprite* sprite, bool owned)
{
    if (sprite != m_sprite)
        DeleteOwnedSprite();
    m_sprite = sprite;
    m_ownsSprite = sprite && owned;
}

bool CSpriteEntity::TestLocalPoint(const palSprite* sprite, float x, float y)
{
    if (!sprite)
        return false;
    float hotX, hotY, textureX, textureY;
    sprite->GetHotSpot(&hotX, &hotY);
    sprite->GetTexturePosition(&textureX, &textureY);
    const float lx = hotX + x, ly = hotY + y;
    if (!(lx >= 0.0f && lx < sprite->GetWidth() && ly >= 0.0f && ly < sprite->GetHeight()))
        return false;
    Norvane::PlatformReference pal;
    return TexelAlpha(pal.Get(), sprite->GetTexture(), int(lx) + int(textureX), int(ly) + int(textureY)) != 0;
}

bool TestPointOnFrame(const CEntity* entity, const palSprite* picture, const palVector& point)
{
    if (!entity || !picture)
        return false;
    const float scaleX = entity->GetScrScaleX(), scaleY = entity->GetScrScaleY();
    if (scaleX == 0.0f || scaleY == 0.0f)
        return false;

    // Into the frame: undo the position, the angle and the scales, then
    // measure from the frame's top-left corner.
    const float dx = point.x - entity->GetScrX(), dy = point.y - entity->GetScrY();
    const float angle = entity->GetScrAngle();
    const float c = std::cos(angle), s = std::sin(angle);
    float hotX, hotY;
    picture->GetHotSpot(&hotX, &hotY);
    const float lx = (dx * c + dy * s) / scaleX + hotX;
    const float ly = (dy * c - dx * s) / scaleY + hotY;

    // The frame's own position, which flips leave alone (the corners'
    // texture coordinates are swapped by them).
    float frameX, frameY;
    picture->GetFramePosition(&frameX, &frameY);
    const HTEXTURE texture = picture->GetTexture();
    Norvane::PlatformReference pal;
    const int width = texture ? pal->Texture_GetWidth(texture, true) : 0;
    const int height = texture ? pal->Texture_GetHeight(texture, true) : 0;
    if (!(frameX >= 0.0f && frameX < float(width) && frameY >= 0.0f && frameY < float(height)))
        return false;
    if (!(lx >= 0.0f && lx < picture->GetWidth() && ly >= 0.0f && ly < picture->GetHeight()))
        return false;
    // Truncated, then wrapped into the image; both are not negative here.
    const int x = int(frameX + lx) % width, y = int(frameY + ly) % height;
    return TexelAlpha(pal.Get(), texture, x, y) != 0;
}

}  // namespace TIRQFramework
