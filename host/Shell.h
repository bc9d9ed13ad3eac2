#pragma once
// Opening documents with the desktop's default program.

#include <string>

namespace host {

// Opens an http or https address with the desktop's browser (xdg-open,
// started with an argument list, never through a shell). Any other text is
// refused. The opener runs on its own: the call returns as soon as it has
// started (true) and it is reaped when it ends; a browser it starts may
// take long to come up, and the game must not wait for it.
bool OpenUrl(const std::string& url);

}  // namespace host
