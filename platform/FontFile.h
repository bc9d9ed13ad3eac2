#pragma once
// Where a font description lies on disk. A relative name is looked for in
// the current folder first, as the game's other data files are, and then
// below the program's folder, where the resource reader finds it; so the
// fonts beside the program are found from whatever folder it was started.

#include <string>

class PAL;

// The path to read: name itself when it exists, else the program-relative
// path (which may not exist either).
std::string FontDescriptionFile(PAL* pal, const std::string& name);
