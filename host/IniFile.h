#pragma once
// An ini file with the rules of Windows profile files: "[section]" lines and
// "name=value" lines; section and key names compared without regard to case;
// values trimmed of surrounding blanks and of one pair of enclosing quotes and
// cut to 255 characters. Writing replaces a key in place or adds it at the end
// of its section, adding the section at the end of the file when needed; every
// other line is kept as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class IniFile
{
public:
    static constexpr std::size_t kMaxValueLength = 255;

    // Reads the text of a file; CR LF and LF line ends are both accepted.
    static IniFile Parse(std::string_view text);

    // The value of the key, or nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's text, lines ended with CR LF.
    std::string Text() const;

    // Whole-file helpers; `path` may be a Windows-style path (see
    // FileSystem.h). A missing or unreadable file reads as empty; writing
    // creates the file or replaces it atomically.
    static std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                                std::string_view key);
    static bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view value);

private:
    // Index of the first line of the section's header, or npos.
    std::size_t FindSection(std::string_view section) const;

    std::vector<std::string> lines_;
};

} // namespace host
