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

    // Numbers (from 1) of the lines that are junk: neither blank, a comment
    // (";"), a section nor a key. Reads pass over them; writes keep them.
    std::vector<std::size_t> JunkLines() const;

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

// One ini file kept parsed between calls, for callers that ask it for values
// again and again. The file is read again only when it changed on disk: when
// it appeared, vanished, was replaced, or its size, modification time or
// change time differ from those it had when it was read. Writes through
// this object update the kept copy as they replace the file; while the file
// times of such a write cannot yet tell a later change, the written file is
// held open and its text compared instead.
//
// The file holds a person's settings, so none is lost to a file that cannot
// be used (UserFile.h):
// - a file larger than kUserFileBound (no ini file of ours nears it) is
//   damaged: it is renamed beside itself ("app.ini.corrupt-1"), reported
//   (DamageReport.h), and the settings start from their defaults;
// - anything there that cannot be read as a regular file (no permission, a
//   folder, a pipe, a link that leads nowhere or loops), and a damaged file
//   that cannot be set aside, is reported and never written over: reads
//   give the defaults and writes fail until it can be read again;
// - a working link stays: writes replace the file it leads to.
class CachedIniFile
{
public:
    // fileTimeTick: file times are taken in whole multiples of this many
    // nanoseconds, as a file system with coarser times keeps them (tests).
    explicit CachedIniFile(std::string path = std::string(), long long fileTimeTick = 1);

    const std::string& Path() const { return path_; }

    std::optional<std::string> ReadValue(std::string_view section, std::string_view key);
    bool WriteValue(std::string_view section, std::string_view key, std::string_view value);

    // What identifies one state of the file on disk.
    struct Stamp
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0, changed = 0;  // ns since the epoch
        bool operator==(const Stamp& other) const;
    };

private:
    // A file descriptor, closed with its owner.
    class OpenFile
    {
    public:
        explicit OpenFile(int fd = -1) : fd_(fd) {}
        OpenFile(OpenFile&& other) noexcept : fd_(other.Take()) {}
        OpenFile& operator=(OpenFile&& other) noexcept;
        ~OpenFile() { Close(); }
        int Get() const { return fd_; }
        void Close();

    private:
        int Take();
        int fd_;
    };

    // Reads the file again when it is not the one read last.
    const IniFile& Current();
    // Reads the file's text within kUserFileBound; on a damaged or unreadable
    // file the text is empty, the file is dealt with as the class says and
    // held_ tells whether it must not be written over; setAside whether
    // it was renamed away.
    std::string ReadText(bool& setAside);
    // Renames the damaged file beside itself; false when it stays.
    bool SetAside(const std::string& problem);
    // Junk lines are reported as damage (DamageReport.h) the first time they
    // are read, once for the object's lifetime.
    void ReportJunk();
    // Whether the file written last no longer holds the text written; lets
    // it go once its times can tell later changes.
    bool WrittenFileChanged(const Stamp& now);

    // The file's stamp now, its times in whole ticks.
    Stamp StampNow() const;

    std::string path_;
    long long fileTimeTick_;
    IniFile file_;
    std::optional<Stamp> stamp_;  // nothing: the kept copy must be read again
    OpenFile written_;            // the file written last, while unsettled
    std::string writtenText_;
    bool junkReported_ = false;
    bool held_ = false;  // the file on disk could not be read: never written over
};

} // namespace host
