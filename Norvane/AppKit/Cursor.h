#pragma once
// The application's own mouse cursor: an animation drawn at the mouse and a
// system cursor shown in its place when the cursor mode asks for one.

#include <memory>
#include <string>

#include "platform/PAL.h"

class palAnimation;

namespace Norvane {

// How the cursor is shown over the client area.
enum ECursorDisplayMode {
    CURSOR_MODE_NONE = 0,            // nothing
    CURSOR_MODE_DRAWN = 1,           // the custom cursor's animation
    CURSOR_MODE_ARROW = 2,           // the system arrow
    CURSOR_MODE_SYSTEM_CUSTOM = 3,   // the custom cursor's system cursor
    CURSOR_MODE_ARROW_AND_SMALL = 4, // the arrow with a small animation beside it
};

class CCursor
{
public:
    // Draws the animation as the mode asks: at the mouse in mode 1, small
    // and beside the arrow in mode 4 when drawBesideArrow is set.
    void Draw(ECursorDisplayMode mode, float x, float y);
    // Advances the animation while it plays.
    void UpdateAnimation(float dt);

    bool drawBesideArrow = false;
    // A share of the resource script's animation: a purge leaves it alone.
    std::shared_ptr<palAnimation> animation;
    HCURSOR systemCursor = PAL_CURSOR_ARROW;
    std::string name;
};

}  // namespace Norvane
