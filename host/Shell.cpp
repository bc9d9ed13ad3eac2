#include "host/Shell.h"

#include "host/Process.h"

#include <cctype>

namespace host {

namespace {

bool IsWebAddress(const std::string& url) {
    std::string scheme;
    for (char c : url.substr(0, url.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
           url.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

bool OpenUrl(const std::string& url) {
    if (!IsWebAddress(url))
        return false;
    return StartProgram({"xdg-open", url}, true);
}

}  // namespace host
