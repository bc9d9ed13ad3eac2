#pragma once

#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Core/Resources/ResourceManager.h"

namespace Norvane {

// A one-line text control. Read-only it shows its text centred; editable it
// takes the characters typed this frame (whether or not the pointer is on
// it) through a filter of allowed characters, deletes with Backspace, fires
// its action on Enter and draws a blinking bar after the text. The text is
// UTF-8; typed characters arrive as Unicode code points. The font is the one
// the attribute "Font name" names.
class CTextField : public CGUIControl
{
public:
    CTextField();
    ~CTextField() override;

    void Update(float dt) override;
    void Render() override;
    // A click fires nothing.
    void OnLeftButton(bool down) override {}

    const std::string& GetText() const { return m_text; }
    // Does not restart the blink.
    void SetText(const std::string& text);
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    // The most characters typing may reach; negative means no limit.
    int GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }
    void SetTracking(float tracking);
    bool GetAcceptsSeparatorCharacters() const { return m_acceptsSeparators; }
    void SetAcceptsSeparatorCharacters(bool on) { m_acceptsSeparators = on; }
    bool GetAcceptsEuropeanCharacters() const { return m_acceptsEuropean; }
    void SetAcceptsEuropeanCharacters(bool on) { m_acceptsEuropean = on; }
    bool GetAcceptsCyrillicCharacters() const { return m_acceptsCyrillic; }
    void SetAcceptsCyrillicCharacters(bool on) { m_acceptsCyrillic = on; }
    bool IsCursorVisible() const { return m_cursorVisible; }

    // Whether the filter lets the character in.
    bool Accepts(char32_t c) const;

private:
    // One character typed this frame.
    void Type(int codePoint);
    // The font of the attribute "Font name"; null, with a warning the first
    // time, when there is none to draw with.
    palFont* FindFont();
    enum class NoFont { Unset, Number, Unloadable };
    // name: the font that cannot be loaded.
    void WarnOfNoFont(NoFont why, const std::string& name = std::string());

    bool m_editable = false;
    float m_blinkPeriod = 1.2f;
    bool m_cursorVisible = false;
    float m_blinkTime = 0.0f;
    bool m_acceptsSeparators = true;
    bool m_acceptsEuropean = false;
    bool m_acceptsCyrillic = false;
    std::string m_text;
    int m_maxLength = -1;
    float m_tracking = 0.0f;
    bool m_trackingSet = false;
    // The font of the attribute "Font name" as last found, and that name.
    CResourceManager::FontPointer m_font;
    std::string m_fontName;
    bool m_warnedOfNoFont = false;
};

// The number of UTF-8 characters of the text.
size_t Utf8Length(const std::string& text);
// The text without its last UTF-8 character.
void EraseLastUtf8Character(std::string& text);

}  // namespace Norvane
