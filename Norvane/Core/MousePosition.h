#pragma once
// The mouse through the platform layer of the process-wide engine, in
// screen pixels. Main thread only.

#include "Norvane/Core/Geometry.h"

namespace Norvane {

// The mouse position; (0, 0) while no engine exists.
SPoint GetMousePosition();

// Moves the mouse to (x, y); does nothing while no engine exists.
void SetMousePosition(float x, float y);

}  // namespace Norvane
