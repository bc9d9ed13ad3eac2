#pragma once
// The sprite entity that scripts build simple pictures with: drawn in a tint
// of its own, and leaving a sprite it shares with others as it found it.

#include <cstdint>
#include <string>

#include "framework/SpriteEntity.h"
#include "platform/Rect.h"

namespace Norvane {

class CSpriteExEntity : public TIRQFramework::CSpriteEntity
{
public:
    CSpriteExEntity() = default;
    ~CSpriteExEntity() override;

    // Only while visible; in the tint, and the sprite's corners get back the
    // colour they had before.
    void Render() override;

    void SetTint(uint32_t tint) { m_tint = tint; }
    uint32_t GetTint() const { return m_tint; }
    // The parsed colour text into the sprite's corners, the colour and the
    // tint, so that the picture shows it.
    void SetColorText(const std::string& colorText);

    void SetHotSpot(float x, float y);
    // x1, y1: the texture position; x2, y2: the width and height.
    palRect GetTextureRect() const;
    // As GetTextureRect gives it; the sprite takes the size.
    void SetTextureRect(const palRect& rect);

private:
    uint32_t m_tint = 0xFFFFFFFF;
};

}  // namespace Norvane
