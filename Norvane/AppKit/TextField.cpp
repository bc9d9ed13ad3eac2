#include "Norvane/AppKit/TextField.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include <utf8.h>

#include "Norvane/AppKit/ControlDrawing.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Engine.h"
#include "platform/Font.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

const int KEY_BACKSPACE = 8;
const int KEY_ENTER = 13;
const int KEY_ESCAPE = 27;
const char* const FONT_ATTRIBUTE = "Font name";

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

size_t Utf8Length(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += !IsContinuationByte(c);
    return count;
}

void EraseLastUtf8Character(std::string& text)
{
    while (!text.empty() && IsContinuationByte(text.back()))
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

CTextField::CTextField() = default;
CTextField::~CTextField() = default;

void CTextField::SetText(const std::string& text)
{
    m_text = text;
}

void CTextField::SetTracking(float tracking)
{
    m_tracking = tracking;
    m_trackingSet = true;
}

bool CTextField::Accepts(char32_t c) const
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))
        return true;
    if (m_acceptsEuropean && std::u32string(U"\u00E4\u00E5\u00F6\u00C4\u00C5\u00D6").find(c) != std::u32string::npos)
        return true;
    if (m_acceptsCyrillic && c >= 0x0400 && c <= 0x04FF)
        return true;
    return m_acceptsSeparators && c != 0 && std::u32string(U"()-[]_ .").find(c) != std::u32string::npos;
}

void CTextField::Type(int c)
{
    if (c == KEY_BACKSPACE) {
        EraseLastUtf8Character(m_text);
    } else if (c == KEY_ENTER) {
        FireAction();
    } else if (c != KEY_ESCAPE && c != 0) {
        if (m_maxLength >= 0 && Utf8Length(m_text) >= static_cast<size_t>(m_maxLength))
            return;
        const char32_t character = static_cast<char32_t>(c);
        if (character <= 0x10FFFF && Accepts(character))
            utf8::append(static_cast<std::uint32_t>(character), std::back_inserter(m_text));
    }
}

void CTextField::Update(float dt)
{
    // The action (a key equivalent, Enter) may end this field's life.
    const CEntityRef<CGUIControl> self(this);
    CGUIControl::Update(dt);
    if (!self || !m_editable)
        return;
    const std::string before = m_text;
    // Every character of the frame, not only the last: an input method may
    // deliver several at once.
    PAL* pal = GetEngine()->GetPAL();
    palInputEvent event;
    for (int i = 0; pal->Input_GetFrameEvent(i, &event); ++i) {
        if (event.type != INPUT_KEYDOWN || event.chr == 0)
            continue;
        Type(event.chr);
        if (!self)
            return;
        if (!m_editable)
            break;
    }
    if (m_text != before)
        m_blinkTime = 0.01f;
    else
        m_blinkTime += dt;
    m_cursorVisible = static_cast<long long>(2.0f * m_blinkTime / m_blinkPeriod) % 2 == 0;
}

palFont* CTextField::FindFont()
{
    const AttributeValue* fontName = FindAttribute(FONT_ATTRIBUTE);
    if (!fontName) {
        WarnOfNoFont(NoFont::Unset);
        return nullptr;
    }
    if (!std::holds_alternative<std::string>(*fontName)) {
        WarnOfNoFont(NoFont::Number);
        return nullptr;
    }
    // The cache keeps every font it made for the life of the program, so
    // the one found stays good while the name is the same; a font not found
    // is asked for again, as it may appear later.
    const std::string& name = std::get<std::string>(*fontName);
    if (!m_font.GetValue() || name != m_fontName) {
        m_font = CResourceManager::Instance()->GetFont(name, true, false);
        m_fontName = name;
    }
    if (!m_font.GetValue())
        WarnOfNoFont(NoFont::Unloadable, name);
    return m_font.GetValue();
}

void CTextField::WarnOfNoFont(NoFont why, const std::string& name)
{
    // Once in the field's life: it is drawn every frame, so nothing is built
    // before this.
    if (m_warnedOfNoFont)
        return;
    m_warnedOfNoFont = true;
    const std::string attribute = "the attribute \"" + std::string(FONT_ATTRIBUTE) + "\"";
    const std::string text = why == NoFont::Unset    ? attribute + " is not set"
                             : why == NoFont::Number ? attribute + " is a number, not a font file's name"
                                                     : "the font " + LogPath(name) + " cannot be loaded";
    CLog::Instance().Warning("Text field \"" + HtmlEscape(GetFullName()) + "\" draws nothing: " + text + ".");
}

void CTextField::Render()
{
    palFont* font = FindFont();
    if (!font)
        return;
    CFontSettingsSaver saved(*font);
    font->colour = ColorWithOpacity(font->colour, GetScrOpacity());
    if (m_trackingSet)
        font->tracking = m_tracking;
    font->scale = GetScrScale() * font->scale;
    const float cx = GetRectX() + GetRectW() * 0.5f;
    const float y = GetRectY() + GetRectH() * 0.5f - font->height * font->scale * 0.5f;
    if (m_editable) {
        const float half = std::trunc(0.5f * GetScrScale() * font->GetStringWidth(m_text.c_str(), true));
        font->printf(cx - half, y, 0, (m_cursorVisible ? m_text + "|" : m_text).c_str());
    } else {
        font->printf(cx, y, 2, m_text.c_str());
    }
}

}  // namespace Norvane
