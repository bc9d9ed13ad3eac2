#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/GUIEntity.h"
#include "framework/ListboxListener.h"

class palFont;
class palSprite;

namespace TIRQFramework {

// A column of text rows in a rectangle: the selected row is drawn over a
// coloured bar, a press selects the row under the pointer and tells the
// listener. Drawn with a font of the resource script.
class CListboxEntity : public CGUIEntity
{
public:
    struct Item {
        std::uint32_t data;
        std::string text;
    };

    // The listener is not owned and may be null. The owner registers the
    // list box with the entity manager.
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    void Render() override;
    void OnLeftButton(bool down) override;

    // A font that the resource script does not define keeps the row height.
    virtual void SetFont(const std::string& fontName);

    // A rectangle of that size centred on the screen position.
    void SetSize(float w, float h);
    void SetHighlightColor(std::uint32_t color) { m_highlightColor = color; }
    // An empty text adds nothing.
    void AddItem(const std::string& text, std::uint32_t data);
    void Clear();
    // Out of range changes nothing.
    void SetSelectedIndex(int index);
    int GetSelectedIndex() const { return m_selected; }
    // Null when nothing is selected.
    Item* GetSelectedItem() const;
    size_t GetItemCount() const { return m_items.size(); }
    float GetItemHeight() const { return m_itemHeight; }
    // The item of that row; null outside the items.
    const Item* GetItem(size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }

private:
    palFont* FindFont() const;

    CListboxListener* m_listener;
    std::vector<std::unique_ptr<Item>> m_items;
    float m_itemHeight = 35.0f;
    int m_selected = -1;
    std::unique_ptr<palSprite> m_highlight;
    std::string m_fontName = "Main";
    std::uint32_t m_highlightColor = 0x64646464;
};

}  // namespace TIRQFramework
