#pragma once
// The hidden-object game's part of the sample data.

#include <filesystem>

namespace sampledata {

// Writes the game's pictures, particle presets, sounds and Flash emblem
// below the data folder; false when a file could not be written.
bool WriteGameData(const std::filesystem::path& data);

}  // namespace sampledata
