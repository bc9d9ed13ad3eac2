/*
 * Registers the desktop functions in the script manager's Lua state under their own names; the
 * three wallpaper overloads share one name, and each cast fixes one signature, so a call with one,
 * four or two strings reaches its own overload.
 */
#include "Norvane/Core/Desktop/DesktopFunctions.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"

namespace Norvane {

void RegisterDesktopBindings()
{
    using namespace luabind;
    typedef const std::string& Text;
    module(CScriptManager::Instance()->GetState())[
        def("SetSystemWallpaper", static_cast<void (*)(Text)>(&SetSystemWallpaper)),
        def("SetSystemWallpaper", static_cast<void (*)(Text, Text, Text, Text)>(&SetSystemWallpaper)),
        def("SetSystemWallpaper", static_cast<bool (*)(Text, Text)>(&SetSystemWallpaper)),
        def("SetSystemScreenSaver", &SetSystemScreenSaver),
        def("SaveResourceIntoMyDocumetsFolder", &SaveResourceIntoMyDocumetsFolder)
    ];
}

}  // namespace Norvane
