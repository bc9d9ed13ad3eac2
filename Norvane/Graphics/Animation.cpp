#include "Norvane/Graphics/Animation.h"

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Resources/PlatformReference.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace Norvane {

CAnimation::CAnimation(const TexturePointer& texture, int frames, float fps, float x, float y, float w, float h)
    : palAnimation(texture.GetValue(), frames, fps, x, y, w, h), m_texture(texture), m_life(std::make_shared<char>())
{
}

CAnimation::CAnimation(const CAnimation& other)
    : palAnimation(other), m_texture(other.m_texture), m_life(std::make_shared<char>())
{
}

CAnimation& CAnimation::operator=(const CAnimation& other)
{
    palAnimation::operator=(other);
    m_texture = other.m_texture;
    return *this;
}

void CAnimation::SetTexture(HTEXTURE texture)
{
    m_texture = CResourceManager::Instance()->FindTexture(texture);
    palAnimation::SetTexture(texture);
}

CAnimation* TakeOrCopy(CAnimation* animation)
{
    if (!animation)
        return nullptr;
    CAnimation* taken = animation->IsOwned() ? new CAnimation(*animation) : animation;
    taken->MarkOwned();
    return taken;
}

CAnimationRef::CAnimationRef(CAnimation* animation)
    : m_animation(animation), m_life(animation ? animation->GetLifeToken() : std::weak_ptr<const void>())
{
}

namespace {

// One to eight hexadecimal digits AARRGGBB; digits tells how many.
bool ReadHexColor(const std::string& hex, uint32_t& value, size_t& digits)
{
    digits = hex.size();
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    value = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    return true;
}

// Scripts write colours as signed or unsigned 32-bit numbers alike.
bool ReadDecimalColor(const std::string& text, uint32_t& value)
{
    std::istringstream stream(text);
    long long number = 0;
    if (!(stream >> number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<uint32_t>::max())
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// The one reading of colour texts; text without "0x" is hexadecimal when
// bareIsHex, else decimal. The Warning row names the caller.
uint32_t ParseColor(const std::string& text, bool bareIsHex, const char* caller, int line)
{
    const bool prefixed = text.compare(0, 2, "0x") == 0;
    uint32_t value = 0;
    size_t digits = 8;
    const bool read = prefixed || bareIsHex ? ReadHexColor(prefixed ? text.substr(2) : text, value, digits)
                                            : ReadDecimalColor(text, value);
    if (!read) {
        LogCheckWarning(__FILE__, line, caller,
                        "the colour text \"" + HtmlEscape(text) + "\" is not a number; 0 is taken");
        return 0;
    }
    if (digits < 8)
        // Most likely RRGGBB without its alpha: the colour is then clear.
        LogCheckWarning(__FILE__, line, caller,
                        "the colour text \"" + HtmlEscape(text) + "\" has fewer than eight digits; " +
                            UIntToHex(value) + " is taken");
    return value;
}

}  // namespace

uint32_t ParseColorString(const std::string& text)
{
    return ParseColor(text, false, __PRETTY_FUNCTION__, __LINE__);
}

uint32_t ParseHexColorString(const std::string& text)
{
    return ParseColor(text, true, __PRETTY_FUNCTION__, __LINE__);
}

namespace {

// One frame over the whole image, centred on its hot spot.
CAnimation* WholeImageAnimation(const CAnimation::TexturePointer& texture)
{
    PlatformReference pal;
    const HTEXTURE handle = texture.GetValue();
    const float width = handle ? float(pal->Texture_GetWidth(handle, true)) : 0.0f;
    const float height = handle ? float(pal->Texture_GetHeight(handle, true)) : 0.0f;
    CAnimation* animation = new CAnimation(texture, 1, 0.0f, 0.0f, 0.0f, width, height);
    animation->SetHotSpot(width * 0.5f, height * 0.5f);
    return animation;
}

}  // namespace

CAnimation* CreateAnimationByTextureName(const std::string& textureName)
{
    return WholeImageAnimation(CResourceManager::Instance()->GetTexture(textureName, false));
}

CAnimation* CloneAnimation(const CAnimation* animation)
{
    if (!animation)
        return nullptr;
    return WholeImageAnimation(animation->GetTextureHolder());
}

void SetSpriteColor(palSprite* sprite, const std::string& colorText)
{
    if (sprite)
        sprite->SetColor(ParseColorString(colorText));
}

std::string GetSpriteColorStr(const palSprite* sprite)
{
    return UIntToHex(sprite ? sprite->GetColor(0) : 0);
}

namespace {

// value reduced into [0, size).
float Wrap(float value, float size)
{
    value -= std::floor(value / size) * size;
    // A tiny negative value rounds up to size itself.
    return value >= size ? value - size : value;
}

}  // namespace

void ChangeTextureRect(palAnimation* animation, float dx, float dy)
{
    if (!animation)
        return;
    PlatformReference pal;
    const HTEXTURE texture = animation->GetTexture();
    const int width = texture ? pal->Texture_GetWidth(texture, true) : 0;
    const int height = texture ? pal->Texture_GetHeight(texture, true) : 0;
    if (width <= 0 || height <= 0)
        return;
    float x, y, w, h;
    animation->GetTextureRect(&x, &y, &w, &h);
    animation->palSprite::SetTextureRect(Wrap(x + dx, float(width)), Wrap(y + dy, float(height)), w, h, true);
}

}  // namespace Norvane
