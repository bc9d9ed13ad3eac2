#pragma once
// The log page keeps earlier runs with their rows, so it grows with every
// run and row. Past a bound no real history nears it is not read back or
// grown further: the page moves beside itself ("Log.html" becomes
// "Log.old.html", replacing an older one there) and a new history starts.

#include <cstddef>
#include <string>

const std::size_t LOG_HISTORY_BOUND = std::size_t(16) << 20;  // bytes on disk

// Where the page at path goes when its history passes the bound: ".old"
// before its extension.
std::string OldLogHistoryPath(const std::string& path);

// Moves the page at path to OldLogHistoryPath; false when it stays.
bool MoveLogHistoryAside(const std::string& path);

// The row that starts a new history in place of one moved aside.
std::string LogHistoryMovedText(const std::string& path);
