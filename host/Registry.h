#pragma once
// The current user's registry, in place of the Windows one: a small text
// file of ours in the user's configuration folder (see Folders.h),
// "norvane/registry", holding keys and their string values:
//
//   [Control Panel\Desktop]
//   SCRNSAVE.EXE=/home/user/game/saver.scr
//
// Key paths and value names are compared without regard to ASCII letter
// case, as the registry does. The file is replaced atomically on every
// change. A key path holding "]" or a line break, a value name holding "="
// or a line break, and a value holding a line break cannot be stored.

#include <string>

namespace host {

// Where the file is; empty when the configuration folder cannot be told.
std::string RegistryFilePath();

// Opens the key, creating it when it does not exist yet. created tells
// whether it was created now. False when the key cannot be stored.
bool OpenRegistryKey(const std::string& keyPath, bool& created);

// Sets a string value of a key, creating the key when needed.
bool SetRegistryString(const std::string& keyPath, const std::string& name, const std::string& value);

// Reads a string value; false when the key or value does not exist.
bool GetRegistryString(const std::string& keyPath, const std::string& name, std::string& value);

}  // namespace host
