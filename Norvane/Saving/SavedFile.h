#pragma once
// Reading the game's own saved XML files (the player list and the players'
// state files) so that a huge file cannot stall start-up, and telling a
// file that is really missing from one that is there but out of reach.

#include <cstddef>
#include <string>

#include "Norvane/Core/XML/XMLDocument.h"

namespace Norvane {

// No real player list or state file comes near this; a larger one is
// taken as damaged.
constexpr std::size_t kSavedFileBound = 16u << 20;

enum class SavedFileRead {
    Missing,     // nothing at the path, not even a link
    Unreadable,  // something is there but cannot be read: no permission,
                 // a folder, a link that leads nowhere or loops, an I/O error
    TooLarge,    // more than the bound; nothing was parsed
    Read,        // read whole; the document holds the parse's outcome
};

// Reads at most bound bytes of the file at path (a game path, any letter
// case) and parses them into document.
SavedFileRead LoadSavedXml(const std::string& path, XMLDocument& document, std::size_t bound = kSavedFileBound);

}  // namespace Norvane
