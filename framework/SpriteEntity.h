#pragma once
// An entity that draws one sprite with its screen transform and opacity, and
// the alpha-exact point tests by which controls and game objects decide
// whether a point lies on a visible texel of their picture.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Entity.h"
#include "platform/Sprite.h"
#include "platform/Vector.h"

namespace TIRQFramework {

// Draws the picture at the entity's screen position, angle and scales, with
// the colour's alpha times the entity's screen opacity in all four corners,
// then writes restoreColor back into them. A picture scaled to nothing on
// either axis is not drawn.
void DrawPictureOfEntity(const CEntity& entity, palSprite& picture, uint32_t color, uint32_t restoreColor);

// Drawn, never updated: the constructor clears the active flag.
class CSpriteEntity : public CEntity
{
public:
    CSpriteEntity();
    ~CSpriteEntity() override;

    void Render() override;

    // Replaces the sprite by an owned one over the whole image of the
    // texture that the resource script names (or the file of that name),
    // hot spot at its centre; an empty name gives an untextured 1 x 1
    // sprite. The colours become opaque white.
    void SetSprite(const std::string& textureName);
    // Shows the sprite; the entity deletes it later only when owned.
    void SetSprite(palSprite* sprite, bool owned);
    palSprite* GetSprite() const { return m_sprite; }

    void SetColor(uint32_t color) { m_color = color; }
    uint32_t GetColor() const { return m_color; }
    void SetRestoreColor(uint32_t color) { m_restoreColor = color; }
    uint32_t GetRestoreColor() const { return m_restoreColor; }

    // (x, y) relative to the sprite's hot spot lies on a texel of the
    // sprite's rectangle whose alpha is not 0. The right and bottom edges
    // are outside.
    static bool TestLocalPoint(const palSprite* sprite, float x, float y);

protected:
    palSprite* m_sprite = nullptr;
    uint32_t m_color = 0xFFFFFFFF;
    uint32_t m_restoreColor = 0xFFFFFFFF;
    bool m_ownsSprite = false;
    // Keeps a purge off the texture a sprite made by texture name draws.
    std::shared_ptr<const void> m_textureHold;

private:
    void DeleteOwnedSprite();
};

// The world point lies on a texel whose alpha is not 0 of the frame that the
// picture shows, drawn with the entity's screen transform. Flips are not
// taken into account, and a frame that reaches past the image wraps round
// to its other side. An entity scaled to nothing is never hit.
bool TestPointOnFrame(const CEntity* entity, const palSprite* picture, const palVector& point);

}  // namespace TIRQFramework
