#include "swf/Player.h"

#include "swf/PercentEncode.h"

namespace swf {

std::string FileUrl(const std::string& absolutePath)
{
    return "file://" + PercentEncode(absolutePath, "-._~/");
}

} // namespace swf
