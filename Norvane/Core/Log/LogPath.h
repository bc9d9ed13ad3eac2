#pragma once
// File names in log rows, always in one form whatever form the caller held
// them in: the game's data names files the Windows way ("data\Scripts\a.lua")
// while the system names them with "/".

#include <string>

// The path with every "\" written "/", made safe for the HTML log.
std::string LogPath(const std::string& path);
