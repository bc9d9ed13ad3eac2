#pragma once
// String splitting and path helpers shared by the engine and the game.
//
// Path parts follow Windows rules: both "/" and "\" separate the elements
// of a path and the last element is the file name. They work on the text
// only and keep separators as written. NormalizePath, ParseDirectory and
// ParseToolsDirectory return native forms, with every "/" turned into "\".

#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane {

// A tool found in a tools folder: one sub-folder holding both images.
struct SToolInfo {
    std::string toolName;        // the sub-folder's name up to its last dot
    std::string toolInvPath;     // the inventory image, native form
    std::string toolWindowPath;  // the window image, native form
};

// Raised by ParseToolsDirectory when a folder it must walk cannot be read,
// so that a calling script sees a script error rather than an empty list.
class FolderReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every character of delimiters separates on its own. Empty pieces are
// dropped except the last one, which is always kept: "" gives {""} and
// "a " with " " gives {"a", ""}.
std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text);

// Cuts the trimmed text after each earliest delimiter found; each piece
// keeps its delimiter at its end, and at one position the longer delimiter
// wins. A non-empty rest is the last piece. Empty delimiters are ignored.
std::vector<std::string> SplitAtAnyDelimiter(const std::string& text,
                                             const std::vector<std::string>& delimiters);

// "data/a.b.PNG" gives "PNG"; empty without a dot or with a final dot.
std::string ExtractFileExtention(const std::string& path);
// "data/a.b.PNG" gives "a.b"; ".hidden" gives "".
std::string ExtractFileName(const std::string& path);
// "data/a.b.PNG" gives "data"; a lone file name gives "".
std::string ExtractFilePath(const std::string& path);

// Whether a file or folder exists at path (a Windows path of any letter
// case). False, never an error, when the test itself fails.
bool IsFileExists(const std::string& path);

// The text with ASCII letters in lower case; other bytes stay as they are.
std::string LowerCaseAscii(std::string text);

// The native form in ASCII lower case: the key under which one file is
// known whatever its spelling.
std::string NormalizePath(const std::string& path);

// The regular files directly in folder, as folder + "\" + name in native
// form, sorted by name. Empty when the folder does not exist.
std::vector<std::string> ParseDirectory(const std::string& folder);

// The tools of folder: for each sub-folder (sorted by name) whose files
// include an image whose stem ends with inventorySuffix and one whose stem
// ends with windowSuffix (letter case ignored), one record. The result is
// cached by the exact folder text for the rest of the run; a cached folder
// is not scanned again, whatever the suffixes. Throws FolderReadError when
// the folder or one of its sub-folders cannot be read; nothing is cached
// then.
const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder,
                                                  const std::string& inventorySuffix,
                                                  const std::string& windowSuffix);
// The same with the suffixes "InvIcon" and "WndIcon".
const std::vector<SToolInfo>& ParseToolsDirectory(const std::string& folder);

}  // namespace Norvane
