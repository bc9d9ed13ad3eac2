#pragma once
// %XX escapes for text put in a URL: letters and digits stay as they are,
// so do the bytes in `alsoPlain`; every other byte is written as %XX.

#include <string>

namespace swf {

std::string PercentEncode(const std::string& text, const char* alsoPlain = "");

} // namespace swf
