#pragma once
// The screens of the game: a control that stands for a whole screen and
// fades in and out, and the scripted screen that finishes once, tells its
// delegate, runs timed actions on its own clock and listens to its buttons
// and list boxes.

#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Core/Timer/Timer.h"
#include "framework/ButtonListener.h"
#include "framework/ListboxListener.h"

namespace Norvane {

class CAnimExEntity;
class CScreenEx;

class CScreenEntity : public CGUIControl
{
public:
    explicit CScreenEntity(const std::string& name);
    ~CScreenEntity() override;

    // The fade only: a screen takes no part in the control update of its
    // own (no key equivalent, no hover or press).
    void Update(float dt) override;
    // Pauses (resumes) the screen and the movie and sound entities among its
    // children; other children keep their state.
    void Stop() override;
    void Go() override;
    void OnFocusGain() override;
    void OnFocusLost() override;

    // Fades in from the current opacity: unhidden, resumed, children resumed.
    void ScreenShow();
    // Fades out and then ends hidden and paused; children stopped.
    void ScreenHide();
    // Fades out and then destroys the screen; children stopped.
    virtual void ScreenDestroy();
    // What a game screen does when one of its buttons is pressed.
    virtual void ButtonPress(const std::string& name);
    virtual bool HasFocus() const { return m_hasFocus; }

    // Opacity change per second while fading; not clamped.
    float GetFadeSpeedMultiplier() const { return m_fadeSpeed; }
    void SetFadeSpeedMultiplier(float speed) { m_fadeSpeed = speed; }
    bool IsDestroy() const { return m_destroyOnFadeOut; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }

protected:
    // Stop or Go on every child (only the movie and sound entities when
    // mediaOnly). Children may be destroyed, detached or added by what runs
    // meanwhile: the walk goes over checked references taken first.
    void StopChildren(bool mediaOnly);
    void GoChildren(bool mediaOnly);

private:
    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_destroyOnFadeOut = false;
    bool m_hasFocus = false;
    float m_fadeSpeed = 1.0f;
};

// Told by a scripted screen that it finished and that it is being deleted.
class CScreenExDelegate
{
public:
    virtual ~CScreenExDelegate() = default;
    virtual void ScreenDidFinish(CScreenEx* screen) {}
    virtual void ScreenDestroyed(CScreenEx* screen) {}
};

class CScreenEx : public CScreenEntity,
                  public TIRQFramework::CButtonListener,
                  public TIRQFramework::CListboxListener
{
public:
    // Registers itself with the entity manager.
    explicit CScreenEx(const std::string& name);
    // Finishes when it has not (with the base hook, the derived parts being
    // gone already) and tells the delegate that it is destroyed.
    ~CScreenEx() override;

    // The fade, then the screen's own timer unless that is paused.
    void Update(float dt) override;
    // OnShow, then ScreenShow.
    void Show() override;
    // The fade-out to destruction, the finish, the children stopped again.
    void ScreenDestroy() override;
    // A screen destroyed without finishing finishes here, while it still
    // exists for the scripts that get it.
    void OnBeforeDelete() override;

    // Calls "ScreenButtonMouseEnter" / "ScreenButtonMouseLeave" with the
    // button's name.
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;

    virtual void OnShow() {}
    virtual void OnFinish() {}

    // At most once: OnFinish, then the delegate's ScreenDidFinish.
    void Finish();
    bool IsFinished() const { return m_finished; }

    Timer& GetTimer() { return m_timer; }

    // Registers the entity (unless the manager has it already) and makes it
    // a child of the screen. An entity that a holder owns (a composition's
    // element, an element's effector) is refused with a Warning row.
    void AttachElement(TIRQFramework::CEntity* entity);
    // A registered child showing a one-frame picture of the whole texture,
    // centred; the entity owns the picture.
    CAnimExEntity* CreateAnimation(const std::string& textureName);
    // A registered child showing its own copy of the resource script's
    // animation of that name; without one it shows nothing.
    CAnimExEntity* CreateAnimationByRef(const std::string& animationName);

    CScreenExDelegate* GetDelegate() const { return m_delegate; }
    void SetDelegate(CScreenExDelegate* delegate) { m_delegate = delegate; }

private:
    bool m_finished = false;
    Timer m_timer;
    CScreenExDelegate* m_delegate = nullptr;
};

// A new screen with an empty name, registered, not current.
CScreenEx* CreateScreen();

}  // namespace Norvane
