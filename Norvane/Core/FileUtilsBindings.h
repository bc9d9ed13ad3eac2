#pragma once
// Script access to the file and string helpers: the free functions
// "ExplodeString", "ExtractFilePath", "ExtractFileName",
// "ExtractFileExtention", "IsFileExists", "ParseDirectory" and
// "ParseToolsDirectory", and the classes "vector_string",
// "vector_tool_info" and "ToolInfo" they hand out. Part of the game's
// global script registration (RegisterGameManagerBindings), which calls it
// with the script host's state. A tools folder that cannot be read, or a
// list index out of range, becomes a script error. A second call for one
// state does nothing.

struct lua_State;

namespace Norvane {

void RegisterFileUtilsBindings(lua_State* L);

}  // namespace Norvane
