#pragma once

#include <memory>
#include <string>

#include "Norvane/AppKit/GUIControl.h"
#include "Norvane/Graphics/Animation.h"

namespace Norvane {

// A two-state box toggled by a release inside it after a press on it; every
// toggle fires the action.
class CCheckBox : public CGUIControl
{
public:
    CCheckBox();
    ~CCheckBox() override;

    void Render() override;
    void OnLeftButton(bool down) override;

    // 0 is off, anything else on.
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    void SetOnTexture(const std::string& name);
    void SetOffTexture(const std::string& name);

private:
    int m_state = 0;
    std::unique_ptr<CAnimation> m_on;
    std::unique_ptr<CAnimation> m_off;
};

}  // namespace Norvane
