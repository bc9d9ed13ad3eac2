#pragma once
// Opening documents with the desktop's default program.

#include <string>

namespace host {

// Opens an http or https address with the desktop's browser (xdg-open,
// started with an argument list, never through a shell). Any other text is
// refused. True when the opener could be started and reported success.
bool OpenUrl(const std::string& url);

}  // namespace host
