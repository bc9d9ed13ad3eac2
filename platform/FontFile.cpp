/*
 * Gives name as it is when there is no interface or the file exists, else the platform's resource
 * path.
 */
#include "platform/FontFile.h"

#include "host/FileSystem.h"
#include "platform/PAL.h"

std::string FontDescriptionFile(PAL* pal, const std::string& name) {
    if (!pal || host::Exists(name))
        return name;
    return std::string(pal->Resource_MakePath(name.c_str()));
}
