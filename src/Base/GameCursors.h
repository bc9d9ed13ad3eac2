#pragma once
// The system cursor that stands for each of the game's named cursors: its
// colour cursor image when the game ships one ("data/Cursors/<resource>.png"
// for the cursor's resource number), else the nearest system shape.

#include <string>

#include "platform/PAL.h"

HCURSOR GameSystemCursor(const std::string& name);
