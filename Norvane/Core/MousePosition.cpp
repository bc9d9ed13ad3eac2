#include "Norvane/Core/MousePosition.h"

#include "framework/Engine.h"
#include "platform/PAL.h"

namespace Norvane {

SPoint GetMousePosition()
{
    SPoint position{0.0f, 0.0f};
    if (PAL* pal = TIRQFramework::CEngine::InstancePAL())
        pal->Input_GetMousePos(&position.x, &position.y);
    return position;
}

void SetMousePosition(float x, float y)
{
    if (PAL* pal = TIRQFramework::CEngine::InstancePAL())
        pal->Input_SetMousePos(x, y);
}

}  // namespace Norvane
