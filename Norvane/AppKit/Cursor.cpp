#include "Norvane/AppKit/Cursor.h"

#include "platform/Animation.h"

namespace Norvane {

void CCursor::Draw(ECursorDisplayMode mode, float x, float y)
{
    if (!animation)
        return;
    if (mode == CURSOR_MODE_DRAWN)
        animation->Render(x, y);
    else if (mode == CURSOR_MODE_ARROW_AND_SMALL && drawBesideArrow)
        animation->RenderEx(x + 20, y + 15, 0, 0.7f, 0.7f);
}

void CCursor::UpdateAnimation(float dt)
{
    if (animation && animation->IsPlaying())
        animation->Update(dt);
}

}  // namespace Norvane
