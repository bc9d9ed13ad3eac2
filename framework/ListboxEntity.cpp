/*
 * Items are owned records in a vector, and the selection is an index into it, with -1 for none.
 * The row height comes from the named font when the engine's resource manager knows it, and from a
 * fixed fallback otherwise. A left-button event turns the pointer's offset below the rectangle's
 * top into a row. Render draws rows downward from the top of the box and stretches a one-pixel
 * sprite over the selected row.
 */
#include "framework/ListboxEntity.h"

#include <cmath>

#include "framework/Engine.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"

namespace TIRQFramework {

namespace {

const float FALLBACK_ITEM_HEIGHT = 35.0f;

float ItemHeightOf(const palFont& font)
{
    // For a font height of 40 this gives 40 * 0.5 + 15 = 35, the same as the fallback.
    return font.height * 0.5f + 15.0f;
}

uint32_t WithAlpha(uint32_t color, float opacity)
{
    // Only the top byte is scaled, with truncation: 0xFF at opacity 0.5 gives 127, and RGB is
    // kept.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (alpha << 24) | (color & 0x00FFFFFF);
}

}  // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener)
    : m_listener(listener), m_highlight(new palSprite(0, 0, 0, 1, 1))
{
    SetName(name);
    m_highlight->SetColor(m_highlightColor);
    if (palFont* font = FindFont())
        m_itemHeight = ItemHeightOf(*font);
    else
        m_itemHeight = FALLBACK_ITEM_HEIGHT;
}

CListboxEntity::~CListboxEntity() = default;

palFont* CListboxEntity::FindFont() const
{
    CEngine* engine = CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    // A missing engine, resource manager or font gives null. Callers then keep the row height or
    // skip the text.
    return resources ? resources->GetFont(m_fontName.c_str()) : nullptr;
}

void CListboxEntity::SetFont(const std::string& fontName)
{
    m_fontName = fontName;
    if (palFont* font = FindFont())
        m_itemHeight = ItemHeightOf(*font);
}

void CListboxEntity::SetSize(float w, float h)
{
    SetRect(GetScrX() - w * 0.5f, GetScrY() - h * 0.5f, w, h);
}

void CListboxEntity::AddItem(const std::string& text, std::uint32_t data)
{
    if (!text.empty())
        m_items.push_back(std::unique_ptr<Item>(new Item{data, text}));
}

void CListboxEntity::Clear()
{
    m_items.clear();
    // Reset so GetSelectedIndex does not report an index past the now empty list.
    m_selected = -1;
}

void CListboxEntity::SetSelectedIndex(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_items.size())
        m_selected = index;
}

CListboxEntity::Item* CListboxEntity::GetSelectedItem() const
{
    return m_selected >= 0 && static_cast<size_t>(m_selected) < m_items.size() ? m_items[m_selected].get()
                                                                                : nullptr;
}

void CListboxEntity::OnLeftButton(bool down)
{
    // With the pointer 80 px below the top and rows 35 high, 80 / 35 = 2.28 truncates to row 2.
    const float row = std::trunc((CEngine::Instance()->GetMouseY() - m_rect.y1) / m_itemHeight);
    // Both the press and the release reselect; only the press tells the listener.
    if (row >= 0.0f && row < static_cast<float>(m_items.size()))
        m_selected = static_cast<int>(row);
    // The listener reads the selection itself; the value text is fixed.
    if (down && m_listener)
        m_listener->OnListboxClicked(GetName(), "11111");
}

void CListboxEntity::Render()
{
    if (m_items.empty())
        return;
    palFont* font = FindFont();
    const float w = m_rect.x2 - m_rect.x1;
    const float h = m_rect.y2 - m_rect.y1;
    const float opacity = GetScrOpacity();
    const float x = GetScrX(), top = GetScrY() - h * 0.5f;
    if (font)
        font->SetColor(WithAlpha(0xFFFFFFFF, opacity));
    // A row is drawn only when it fits with a row's margin to spare.
    for (size_t i = 0; i < m_items.size() && static_cast<float>(i + 1) < h / m_itemHeight; ++i) {
        // With h 100 and rows 35 high, h / 35 is about 2.86, so rows 0 and 1 are drawn and row 2
        // is not.
        const float rowTop = top + static_cast<float>(i) * m_itemHeight;
        if (static_cast<int>(i) == m_selected) {
            // Colour is reapplied on every draw, so SetHighlightColor and the current opacity both
            // take effect.
            m_highlight->SetColor(WithAlpha(m_highlightColor, opacity));
            m_highlight->RenderStretch(x - w * 0.5f, rowTop, x + w * 0.5f, rowTop + m_itemHeight);
        }
        if (font)
            font->printf(x, rowTop - 7.0f + 3.0f, 2, m_items[i]->text.c_str());
    }
    // The font is shared from the resource manager, so it is left opaque white for its other
    // users.
    if (font)
        font->SetColor(0xFFFFFFFF);
}

}  // namespace TIRQFramework
