#pragma once
#include <cstdint>

#include "platform/Font.h"

// Fonts are shared: whoever tints, scales or turns one for a draw puts it
// back as it was when this goes out of scope, so whoever draws with it next
// finds it unchanged. A null font is allowed and left alone.
class CSharedFontLook
{
public:
    explicit CSharedFontLook(palFont* font) : m_font(font)
    {
        if (!m_font)
            return;
        m_colour = m_font->GetColor();
        m_scale = m_font->scale;
        m_rotation = m_font->rotation;
    }
    ~CSharedFontLook()
    {
        if (!m_font)
            return;
        m_font->SetColor(m_colour);
        m_font->scale = m_scale;
        m_font->rotation = m_rotation;
    }
    CSharedFontLook(const CSharedFontLook&) = delete;
    CSharedFontLook& operator=(const CSharedFontLook&) = delete;

private:
    palFont* m_font;
    std::uint32_t m_colour = 0;
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
};
