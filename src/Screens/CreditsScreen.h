#pragma once
// The credits: two logos, the role sections and the rights text rolling
// upward through a clip rectangle at a constant speed, by default starting
// again at the bottom once the whole roll has left the rectangle at the
// top. Any button of the screen closes it.

#include <string>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/RenderClipper.h"

class CreditsScreen : public Norvane::CScreenEx, public Norvane::CRenderClipper
{
public:
    // Registered; the rectangle is the whole screen and the roll starts at
    // its bottom, 30 pixels a second, cyclic.
    explicit CreditsScreen(const std::string& name);
    ~CreditsScreen() override;

    void Update(float dt) override;
    // Draws the roll clipped to the rectangle, in screen pixels, and
    // measures its height.
    void Render() override;
    // The screen keeps no focus state.
    void OnFocusGain() override {}
    void OnFocusLost() override {}
    // Any button: "BtnPress", then the screen is destroyed at once and
    // gives up the focus.
    void ButtonPress(const std::string& name) override;
    void OnButtonPress(const std::string& name) override;
    // "BtnOver"; the scripts are not told.
    void OnButtonMouseEnter(const std::string& name) override;

    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsCyclic() const { return m_cyclic; }
    void SetSpeed(float pixelsPerSecond) { m_speed = pixelsPerSecond; }
    float GetSpeed() const { return m_speed; }
    // Clips to (x, y, x + w, y + h) and starts the roll again at its bottom.
    void SetRect(float x, float y, float w, float h);

    // The screen y of the top of the roll.
    float GetRollY() const { return m_rollY; }
    // The roll's height as the last Render measured it; -1 before.
    float GetRollHeight() const { return m_rollHeight; }
    // A roll that is not cyclic stops once it has left the rectangle; the
    // screen itself goes on, so that its buttons still close it.
    bool IsRollStopped() const { return m_rollStopped; }

private:
    bool m_cyclic = true;
    bool m_rollStopped = false;
    float m_rollY = 0.0f;
    float m_speed = 30.0f;
    float m_rollHeight = -1.0f;
    float m_rectX = 0.0f;
    float m_rectY = 0.0f;
    float m_rectW = 0.0f;
    float m_rectH = 0.0f;
};

CreditsScreen* CreateCreditsScreen();
