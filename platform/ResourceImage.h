#pragma once
// Image files that resources show (script textures, font bitmaps, cursor
// frames) loaded as textures. A file that is there but does not read as an
// image is damage: it is reported naming the file itself (DamageReport.h),
// so the row points at the picture to replace and not at whatever uses it.

#include <string>

#include "platform/PAL.h"

// Texture_Load (file, size 0, mipmap). `use` names the image by what it is
// for, as in "font bitmap of data\Fonts\menu.fnt".
HTEXTURE LoadResourceImage(PAL* pal, const std::string& file, bool mipmap, const std::string& use);
