#pragma once
// Timed screens: a movie screen shows what the scripts attach to it (a
// movie, say) for a number of seconds, ends early on any key or mouse
// button, may fade out at its end, then tells "OnMovieScreenFinish" and
// destroys itself. A pop-up movie screen stands on the scripts'
// "PopUpScreensMgr" stack while it exists. The logo screen shows one
// picture in the middle of the screen and fades in and out over its time.

#include <string>

#include <luabind/object.hpp>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/AnimationEffector.h"

class CMovieScreen : public Norvane::CScreenEx
{
public:
    // Registered, fading in at once (from opacity 0, Z -1, layer 1). A
    // pop-up pushes itself on "PopUpScreensMgr"; when that fails the
    // screen is no pop-up (see CreateMovieScreen).
    CMovieScreen(const std::string& name, bool popUp);
    // A pop-up takes itself off "PopUpScreensMgr" when it is on top.
    ~CMovieScreen() override;

    void Update(float dt) override;
    void OnFocusGain() override;
    void OnFocusLost() override;
    void OnShow() override;
    // "OnMovieScreenFinish" (when set) with the name, then destroyed.
    void OnFinish() override;

    void Precache(int group);
    void Purge(int group);
    void SetDuration(float seconds) { m_duration = seconds; }
    float GetDuration() const { return m_duration; }
    bool TerminatesOnAnyKey() const { return m_terminatesOnAnyKey; }
    void SetTerminatesOnAnyKey(bool terminates) { m_terminatesOnAnyKey = terminates; }
    bool FadesOutOnEnd() const { return m_fadesOutOnEnd; }
    void SetFadesOutOnEnd(bool fades) { m_fadesOutOnEnd = fades; }
    bool IsPopUp() const { return m_popUp; }
    // False when the screen was to be a pop-up and "PopUpScreensMgr"
    // refused it.
    bool IsPushed() const { return m_pushed; }

    // Seconds from the end of the count to the finish of a screen that
    // fades out.
    static constexpr float kFadeOutTime = 0.45f;

private:
    bool m_terminatesOnAnyKey = true;
    bool m_fadesOutOnEnd = false;
    bool m_popUp;
    float m_duration = 0.0f;
    bool m_pushed = false;
    bool m_endScheduled = false;
    // The script value this screen was pushed as: what "GetTop" answers
    // while the screen is on top, comparable even while the screen is being
    // deleted (when no new script value of it can be made).
    luabind::object m_pushedAs;
};

class CLogoScreen : public CMovieScreen
{
public:
    explicit CLogoScreen(const std::string& name);
    ~CLogoScreen() override;

    // Once its fade has run the screen stays transparent, whatever the
    // fade-in every movie screen starts when it is made.
    void Update(float dt) override;
    // Fades the whole screen in over the first half of the duration set at
    // this moment and out over the second half.
    void OnShow() override;

    // The texture's picture, centred on the screen.
    void SetLogo(const std::string& textureName);

private:
    Norvane::CEntityRef<TIRQFramework::CAnimationEffector> m_fade;
};

// A new movie screen handed to the entity manager; a pop-up unless popUp
// is false. Null when "PopUpScreensMgr" fails to take a pop-up: the screen
// is then deleted before it ever runs.
CMovieScreen* CreateMovieScreen(const std::string& name, bool popUp = true);
