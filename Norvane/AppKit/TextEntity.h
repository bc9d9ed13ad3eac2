#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/RenderClipper.h"

namespace Norvane {

// The interface's text label, drawn with a shared bitmap font. Each entity
// has its own colour, scale, tracking, spacing, justification and blend mode
// and writes them into the shared font only for the length of one draw or
// measurement: afterwards the font holds exactly what it held before, so any
// number of entities draw with one font independently.
class CTextEntity : public CGUIControl, public CRenderClipper
{
public:
    typedef CResourceManager::FontPointer FontPointer;

    explicit CTextEntity(const std::string& name);
    ~CTextEntity() override;

    void Render() override;
    // Switches between the highlight and the normal colour, unless paused.
    void OnMouseOver(bool over) override;

    // Each colour becomes the font's colour.
    void SetFontHolder(FontPointer font);
    // The cached font of the file, pinned; only the normal colour takes the
    // font's colour.
    void SetFontByName(const std::string& fileName, bool formatted);
    void SetFont(const std::string& fileName);
    FontPointer GetFont() const { return m_font; }

    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetTextAlignment(int flags) { m_alignment = flags; }
    int GetTextAlignment() const { return m_alignment; }
    // A box of -1 in either dimension means no box.
    void SetBorderSize(float width, float height);

    void SetColorARGB(std::uint32_t color) { m_normalColor = m_currentColor = color; }
    std::uint32_t GetColor() const { return m_normalColor; }
    std::uint32_t GetCurrentColor() const { return m_currentColor; }
    void SetColor(const std::string& colorText);
    void SetHighlightColor(const std::string& colorText);

    void SetTracking(float tracking);
    void SetSpacing(float spacing);
    float GetSpacing() const;
    void SetScale(float scale) { m_textScale = scale; }
    float GetScale() const { return m_textScale; }
    void SetBlendMode(int mode) { m_blendMode = mode; }
    void SetAutoScale(bool on);

    // Clips to the rectangle placed relative to the parent's screen position
    // at the time of the call.
    void EnableClipping(float x, float y, float w, float h);

    float GetHeight() const;
    float GetTextHeight() const;
    float GetWidth() const;
    float GetWidth(const std::string& text) const;

    // The text cut into pages that each fit a box of the size, cut after
    // whole sentences where a sentence fits.
    std::vector<std::string> ExplodeText(const std::string& text, float width, float height) const;

    // Lowers the text scale until the text fits the box.
    void UpdateAutoScale();

private:
    palFont* Font() const { return m_font.GetValue(); }
    bool HasBox() const { return m_boxWidth != -1.0f && m_boxHeight != -1.0f; }
    // The text laid out into pages of at most the height, lines wrapped at
    // the width.
    std::vector<std::string> BuildPages(const std::string& text, float width, float height) const;
    // The width of text measured as GetWidth(text) does, with the font
    // settings already applied.
    float MeasureWithFont(palFont& font, const std::string& text) const;

    FontPointer m_font;
    std::string m_text;
    int m_alignment = 2;
    float m_boxWidth = -1.0f;
    float m_boxHeight = -1.0f;
    std::uint32_t m_normalColor = 0xFFFFFFFF;
    std::uint32_t m_highlightColor = 0xFFFFFFFF;
    std::uint32_t m_currentColor = 0xFFFFFFFF;
    float m_tracking = 0.0f;
    float m_spacing = 1.0f;
    bool m_trackingSet = false;
    bool m_spacingSet = false;
    float m_textScale = 1.0f;
    int m_blendMode = 2;
    bool m_autoScale = false;
};

// Everything a text entity may change in a shared font, written back when
// the saver goes.
class CFontSettingsSaver
{
public:
    explicit CFontSettingsSaver(palFont& font);
    ~CFontSettingsSaver();
    CFontSettingsSaver(const CFontSettingsSaver&) = delete;
    CFontSettingsSaver& operator=(const CFontSettingsSaver&) = delete;

private:
    palFont& m_font;
    float m_scale, m_tracking, m_spacing, m_justifyWidth;
    std::uint32_t m_colour;
    int m_blendMode;
};

}  // namespace Norvane
