#pragma once
// The fuzzers' later frames: the mouse goes over a button at (x, y), presses,
// releases and leaves to (outX, outY), one step a frame, with a picture
// drawn every eighth frame. The frames end early once a script was stopped.

#include <cstdint>
#include <vector>

#include "swf/Player.h"

inline void PlayMouseRounds(swf::Player& player, int frames, double dt, int x, int y, int outX, int outY,
                            std::vector<std::uint32_t>& pixels, int width, int height, const bool& scriptStopped)
{
    for (int frame = 0; frame < frames && !scriptStopped; ++frame) {
        switch (frame % 4) {
        case 0:
            player.MouseMove(x, y, false);
            break;
        case 1:
            player.MouseDown(x, y);
            break;
        case 2:
            player.MouseUp(x, y);
            break;
        default:
            player.MouseMove(outX, outY, false);
            break;
        }
        player.Advance(dt);
        if (frame % 8 == 7)
            player.Render(pixels.data(), width, height, width * 4);
    }
}
