#pragma once
// In-place update of the end of a file, for files that grow by replacing
// their closing text (a page whose closing tags follow every new row).

#include <string>

namespace host {

// Opens an existing file (never creates it) and, when it ends with
// `ending`, writes `replacement` over that ending; otherwise appends
// `replacement` after the last byte so nothing already in the file is lost.
// The path may be written the Windows way (see ResolvePath).
// False when the file cannot be opened or written.
bool ReplaceFileEnding(const std::string& path, const std::string& ending, const std::string& replacement);

}  // namespace host
