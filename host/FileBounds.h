#pragma once
// The most bytes the game takes of a file of each kind. A file past the
// bound of its kind is refused unread and named in a report: a text table
// of a gigabyte is no text table, and reading it would only stall the game.
// The bounds are generous for every file the game ships.

#include <cstdint>

namespace host {

// Text the game reads whole: text tables, resource scripts, Lua scripts,
// CSV and XML files, font descriptions, the registry file.
constexpr std::uint64_t kTextFileBound = std::uint64_t(16) << 20;
// Images: textures, font bitmaps, cursor pictures.
constexpr std::uint64_t kImageFileBound = std::uint64_t(256) << 20;
// Anything else the platform layer loads whole into memory.
constexpr std::uint64_t kResourceFileBound = std::uint64_t(256) << 20;
// Flash movies, read whole before they play.
constexpr std::uint64_t kFlashFileBound = std::uint64_t(256) << 20;
// Sounds and music, decoded whole or streamed from the file.
constexpr std::uint64_t kSoundFileBound = std::uint64_t(2) << 30;
// Video, streamed from the file while it plays.
constexpr std::uint64_t kMovieFileBound = std::uint64_t(16) << 30;
// Any other file read whole whose reader names no bound of its own.
constexpr std::uint64_t kReadFileCeiling = std::uint64_t(256) << 20;

}  // namespace host
