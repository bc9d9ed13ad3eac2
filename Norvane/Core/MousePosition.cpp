#include "Norvane/Core/MousePosition.h"

#include "framework/Engine.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

PAL* EnginePlatform()
{
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    return engine ? engine->GetPAL() : nullptr;
}

}  // namespace

SPoint GetMousePosition()
{
    SPoint position{0.0f, 0.0f};
    if (PAL* pal = EnginePlatform())
        pal->Input_GetMousePos(&position.x, &position.y);
    return position;
}

void SetMousePosition(float x, float y)
{
    if (PAL* pal = EnginePlatform())
        pal->Input_SetMousePos(x, y);
}

}  // namespace Norvane
