#pragma once
// Damaged files are renamed beside themselves ("x.xml.corrupt-1") before
// anything new is written in their place, so that nothing a player made is
// lost to a file that could not be read.

#include <string>

namespace Norvane {

// Renames the file to "<path>.<tag>-<n>" with the first free n and logs
// a Warning row; returns the new name, or empty (with an Error row) when
// the file could not be renamed.
std::string SetFileAside(const std::string& path, const std::string& tag);

}  // namespace Norvane
