#pragma once
// Reading and writing the game's own saved XML files (the player list, the
// players' state files and a script's saved progress) through the host's
// one door for the person's files: bounded reads that tell a file that is
// really missing from one that is there but out of reach, and atomic writes
// that keep links.

#include <cstddef>
#include <string>

#include "Norvane/Core/XML/XMLDocument.h"
#include "host/UserFile.h"

namespace Norvane {

// Reads at most bound bytes of the file at path (a game path, any letter
// case) and parses them into document (Read: the document holds the
// parse's outcome). problem, when given, gets why it was not read.
host::UserFileState LoadSavedXml(const std::string& path, XMLDocument& document,
                                 std::size_t bound = host::kUserFileBound, host::ReadProblem* problem = nullptr);

// The Warning row's text for a file past the bound.
std::string TooLargeRow(const std::string& path);

}  // namespace Norvane
