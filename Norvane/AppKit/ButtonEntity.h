#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/ButtonListener.h"

class palSprite;

namespace Norvane {

class CTextEntity;

// The push button: up, over and down pictures (its own copies), an optional
// title, a larger over picture while hovered, a grey tint while disabled, a
// hit test by rectangle and/or by the alpha of the picture's texels, script
// functions for the pointer entering and leaving, and a listener told of
// presses, releases, entering and leaving. It registers itself with the
// entity manager when made, which owns it from then on.
class CButtonEntity : public CGUIControl
{
public:
    typedef TIRQFramework::CButtonListener CButtonListener;

    // Pictures of the resource script; an empty or unknown name leaves that
    // picture unset (the button then draws nothing).
    CButtonEntity(const std::string& up, const std::string& over, const std::string& down, const std::string& name,
                  CButtonListener* listener);
    // Copies of the given pictures; a null one stays unset. A listener that
    // is (part of) an entity is told nothing once that entity is gone.
    CButtonEntity(const palSprite* up, const palSprite* over, const palSprite* down, const std::string& name,
                  CButtonListener* listener);
    ~CButtonEntity() override;

    void Update(float dt) override;
    void Render() override;
    void Stop() override;
    void Go() override;
    void OnFocusLost() override {}
    void OnLeftButton(bool down) override;
    void OnMouseOver(bool over) override;
    bool TestPoint(float x, float y) override;

    void SetSpriteUp(const std::string& name);
    void SetSpriteOver(const std::string& name);
    void SetSpriteDown(const std::string& name);
    void SetSpriteUp(const palSprite* sprite);
    void SetSpriteOver(const palSprite* sprite);
    void SetSpriteDown(const palSprite* sprite);
    palSprite* GetSpriteUp() const { return m_up.get(); }
    palSprite* GetSpriteOver() const { return m_over.get(); }
    palSprite* GetSpriteDown() const { return m_down.get(); }
    // The copies as scripts watch them: a setter replaces the copy.
    const std::shared_ptr<palSprite>& GetSharedSpriteUp() const { return m_up; }
    const std::shared_ptr<palSprite>& GetSharedSpriteOver() const { return m_over; }
    const std::shared_ptr<palSprite>& GetSharedSpriteDown() const { return m_down; }

    // The title, made on first use.
    CTextEntity* GetCaption();
    void SetTitle(const std::string& text);
    // Empty without a title; makes none.
    std::string GetTitle() const;

    void SetMouseOverScale(float scale) { m_overScale = scale; }
    bool IsMouseOver() const { return m_mouseOver; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool IsPressed() const { return m_pressed; }
    void DisableIfHidden(bool on) { m_disableIfHidden = on; }
    void UseRectAndTextureTestpoint(bool on) { m_rectAndTextureTest = on; }
    void UseRectTestpointOnly(bool on) { m_rectTestOnly = on; }
    void SetEventHandlerOnEnter(const std::string& name) { m_enterHandler = name; }
    void SetEventHandlerOnLeave(const std::string& name) { m_leaveHandler = name; }

private:
    void Construct(const std::string& name);
    bool PixelTest(const palSprite& sprite, float x, float y) const;
    bool IsShown() const;

    enum class EShown { None, Up, Over, Down };

    // The listener while it exists (one that is no entity: always).
    CButtonListener* Listener() const;
    // The sprite the last Render chose, if the button still has it.
    const palSprite* Current() const;

    CButtonListener* m_listener;
    std::uint64_t m_listenerLiveId = 0;
    CEntityRef<CTextEntity> m_title;
    // Shared only with the weak references of scripts.
    std::shared_ptr<palSprite> m_up;
    std::shared_ptr<palSprite> m_over;
    std::shared_ptr<palSprite> m_down;
    EShown m_current = EShown::None;
    float m_overScale = 1.0f;
    bool m_mouseOver = false;
    bool m_pressed = false;
    bool m_disableIfHidden = false;
    bool m_rectAndTextureTest = false;
    bool m_rectTestOnly = false;
    std::string m_enterHandler;
    std::string m_leaveHandler;
};

}  // namespace Norvane
