#pragma once
// The pictures that scripts, game objects and screens pass around: frame
// animations that keep their texture loaded in the texture cache for as long
// as they exist, and the text form of colours that scripts use.

#include "Norvane/Core/Resources/ResourceManager.h"
#include "platform/Animation.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane {

class CAnimation : public palAnimation {
public:
    using TexturePointer = CResourceManager::TexturePointer;

    // Draws the holder's texture; the animation keeps one count on it.
    CAnimation(const TexturePointer& texture, int frames, float fps, float x, float y, float w, float h);
    // A copy takes a count of its own; it is a new object to its watchers
    // and nobody owns it yet.
    CAnimation(const CAnimation& other);
    CAnimation& operator=(const CAnimation& other);
    ~CAnimation() override = default;

    const TexturePointer& GetTextureHolder() const { return m_texture; }
    // Draws that texture and keeps a count on it in the texture cache (none
    // for a texture the cache did not make); the old texture's count goes.
    void SetTexture(HTEXTURE texture);

    // Expires when the animation is deleted; what a CAnimationRef watches.
    std::weak_ptr<const void> GetLifeToken() const { return m_life; }

    // An owner in the program (a game object, a composition element, a
    // control, an animation entity) keeps and deletes the animation: a
    // script object that made it no longer deletes it, and another owner
    // given it takes a copy of its own (TakeOrCopy).
    void MarkOwned() { m_owned = true; }
    bool IsOwned() const { return m_owned; }

private:
    TexturePointer m_texture;
    std::shared_ptr<const void> m_life;
    bool m_owned = false;
};

// How every owner in the program takes an animation: the animation itself
// when nobody owns it yet, else a copy of it; the result is marked as owned
// and belongs to the caller. Null for null.
CAnimation* TakeOrCopy(CAnimation* animation);

// A reference to an animation that someone else owns and may delete at any
// time (a script, a game object): answers null once the animation is gone.
class CAnimationRef {
public:
    CAnimationRef() = default;
    explicit CAnimationRef(CAnimation* animation);

    // The animation while it exists, else null.
    CAnimation* Get() const { return m_life.expired() ? nullptr : m_animation; }
    // Whether an animation was given, gone or not.
    bool IsSet() const { return m_animation != nullptr; }
    // Expires when the animation is deleted.
    const std::weak_ptr<const void>& GetLifeToken() const { return m_life; }

private:
    CAnimation* m_animation = nullptr;
    std::weak_ptr<const void> m_life;
};

// Colour text: "0x" and eight hexadecimal digits AARRGGBB, or a decimal
// number. Text that is neither "0x"-prefixed nor a decimal number in 32 bits
// gives 0 and a Warning row.
uint32_t ParseColorString(const std::string& text);
// The same, with text without "0x" read as hexadecimal digits too, as text
// entities take it.
uint32_t ParseHexColorString(const std::string& text);

// One frame over the whole image of the named texture, at 0 frames per
// second, with the hot spot at the image's centre. The caller owns it. A
// texture that cannot be loaded gives an empty animation that draws nothing.
CAnimation* CreateAnimationByTextureName(const std::string& textureName);

// A new animation on the same texture, made as CreateAnimationByTextureName
// makes one: frames, rectangle, colour, mode and hot spot are not copied.
// The caller owns it; null for null.
CAnimation* CloneAnimation(const CAnimation* animation);

// The parsed colour into all four corners. These and ChangeTextureRect do
// nothing with a null picture (GetSpriteColorStr answers 0x00000000).
void SetSpriteColor(palSprite* sprite, const std::string& colorText);
// The first corner's colour as "0x" and eight upper-case digits.
std::string GetSpriteColorStr(const palSprite* sprite);

// Scrolls the texture rectangle by (dx, dy) over the image, wrapping at its
// edges. Does nothing on a texture without an image size (one that failed to
// load, or one made empty rather than loaded).
void ChangeTextureRect(palAnimation* animation, float dx, float dy);

}  // namespace Norvane
