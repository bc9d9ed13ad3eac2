#include "host/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/AsciiCase.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"
#include "host/PathAt.h"
#include "host/UserFile.h"

namespace host {
namespace {

constexpr std::size_t npos = std::string::npos;
constexpr const char* kBlanks = " \t";

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == npos)
        return {};
    const std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// The name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    return Trim(line.substr(1, close == npos ? npos : close - 1));
}

struct KeyLine
{
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == npos || SectionName(line))
        return std::nullopt;
    return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::string CleanValue(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, IniFile::kMaxValueLength));
}

} // namespace

IniFile IniFile::Parse(std::string_view text)
{
    IniFile file;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        file.lines_.emplace_back(line);
        text = end == npos ? std::string_view() : text.substr(end + 1);
    }
    return file;
}

std::size_t IniFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && SameIgnoringAsciiCase(*name, section))
            return i;
    }
    return npos;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const
{
    const std::size_t header = FindSection(section);
    if (header == npos)
        return std::nullopt;
    for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        const auto entry = ParseKeyLine(lines_[i]);
        if (entry && SameIgnoringAsciiCase(entry->key, key))
            return CleanValue(entry->value);
    }
    return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::size_t header = FindSection(section);
    if (header == npos) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::string(key) + "=" + std::string(value));
        return;
    }
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        const auto entry = ParseKeyLine(lines_[i]);
        if (!entry)
            continue;
        if (SameIgnoringAsciiCase(entry->key, key)) {
            lines_[i] = std::string(entry->key) + "=" + std::string(value);
            return;
        }
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::string(key) + "=" + std::string(value));
}

std::string IniFile::Text() const
{
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    return text;
}

std::optional<std::string> IniFile::ReadValue(const std::string& path, std::string_view section,
                                              std::string_view key)
{
    return CachedIniFile(path).ReadValue(section, key);
}

bool IniFile::WriteValue(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value)
{
    return CachedIniFile(path).WriteValue(section, key, value);
}

namespace {

// How long after its last change a file counts as settled.
constexpr long long kSettledAfter = 1000000000LL;  // ns

long long Nanoseconds(const struct timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

CachedIniFile::Stamp StampOf(const std::string& path, long long tick)
{
    CachedIniFile::Stamp stamp;
    struct stat info;
    if (StatAt(ResolvePath(path), info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modified = Nanoseconds(info.st_mtim) / tick * tick;
    stamp.changed = Nanoseconds(info.st_ctim) / tick * tick;
    return stamp;
}

// Whether the file's last change lies long enough ago that a later one gets
// other file times.
bool Settled(const CachedIniFile::Stamp& stamp)
{
    struct timespec clock;
    return ::clock_gettime(CLOCK_REALTIME, &clock) == 0 && Nanoseconds(clock) - stamp.modified >= kSettledAfter;
}

// The text of an open file from its start, at most limit bytes.
bool ReadOpenFile(int fd, std::size_t limit, std::string& text)
{
    text.clear();
    char buffer[4096];
    for (off_t at = 0; text.size() < limit;) {
        const ssize_t got = ::pread(fd, buffer, std::min(sizeof buffer, limit - text.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<size_t>(got));
        at += got;
    }
    return true;
}

} // namespace

CachedIniFile::OpenFile& CachedIniFile::OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.Take();
    }
    return *this;
}

void CachedIniFile::OpenFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int CachedIniFile::OpenFile::Take()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool CachedIniFile::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified && changed == other.changed;
}

std::vector<std::size_t> IniFile::JunkLines() const
{
    std::vector<std::size_t> junk;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = Trim(lines_[i]);
        if (!line.empty() && line.front() != ';' && !SectionName(line) && !ParseKeyLine(line))
            junk.push_back(i + 1);
    }
    return junk;
}

CachedIniFile::CachedIniFile(std::string path, long long fileTimeTick)
    : path_(std::move(path)), fileTimeTick_(fileTimeTick > 0 ? fileTimeTick : 1)
{
}

CachedIniFile::Stamp CachedIniFile::StampNow() const
{
    return StampOf(path_, fileTimeTick_);
}

const IniFile& CachedIniFile::Current()
{
    // The stamp is taken before the read: a change that lands during the
    // read leaves a stamp older than the file, so the next call reads again.
    const Stamp now = StampNow();
    if (stamp_ && *stamp_ == now && !WrittenFileChanged(now))
        return file_;
    written_.Close();
    bool setAside = false;
    file_ = IniFile::Parse(ReadText(setAside));
    if (setAside)
        stamp_ = StampNow();  // of whatever stands there now
    else
        stamp_ = now;
    ReportJunk();
    // File times advance in clock ticks, so a second change within the tick
    // of the one just read could keep size and times alike. A file changed
    // that recently is read again at the next call until it has settled.
    if (now.exists && !Settled(now))
        stamp_.reset();
    return file_;
}

std::string CachedIniFile::ReadText(bool& setAside)
{
    held_ = false;
    std::string text;
    ReadProblem problem = ReadProblem::None;
    switch (ReadUserFile(path_, text, kUserFileBound, &problem)) {
    case UserFileState::Read:
        return text;
    case UserFileState::Missing:
        break;
    case UserFileState::Unreadable:
        // Something is there, only out of reach: the write at exit must not
        // replace it.
        held_ = true;
        ReportDamage(path_,
                     DescribeReadProblem(problem, kUserFileBound) +
                         "; the settings keep their defaults and it is left as it is, not written over",
                     DamageLevel::Error);
        break;
    case UserFileState::TooLarge:
        setAside = SetAside(LargerThan(kUserFileBound));
        held_ = !setAside;
        break;
    }
    return std::string();
}

bool CachedIniFile::SetAside(const std::string& problem)
{
    const std::string aside = SetUserFileAside(path_, "corrupt");
    if (!aside.empty()) {
        ReportDamage(path_, problem + "; set aside as \"" + aside.substr(aside.rfind('/') + 1) +
                                "\" and the settings start from their defaults");
        return true;
    }
    ReportDamage(path_, problem + ", and it cannot be set aside; the settings keep their defaults and the file "
                                  "is left as it is, not written over");
    return false;
}

void CachedIniFile::ReportJunk()
{
    if (junkReported_)
        return;
    const std::vector<std::size_t> junk = file_.JunkLines();
    if (junk.empty())
        return;
    junkReported_ = true;
    std::vector<std::string> lines;
    for (std::size_t line : junk)
        lines.push_back(std::to_string(line));
    ReportDamage(path_, "junk lines passed over (" + std::string(junk.size() == 1 ? "line " : "lines ") +
                            ListDamage(lines, ", ") +
                            "); the file is kept as it is");
}

bool CachedIniFile::WrittenFileChanged(const Stamp& now)
{
    if (written_.Get() < 0)
        return false;
    // A change in place within the tick of the write keeps size and times
    // alike; the text tells. Checked once more after settling, as such a
    // change may have come before.
    std::string text;
    // One byte past the text written tells a file that grew.
    if (!ReadOpenFile(written_.Get(), writtenText_.size() + 1, text) || text != writtenText_)
        return true;
    if (Settled(now)) {
        written_.Close();
        writtenText_.clear();
    }
    return false;
}

std::optional<std::string> CachedIniFile::ReadValue(std::string_view section, std::string_view key)
{
    return Current().Get(section, key);
}

bool CachedIniFile::WriteValue(std::string_view section, std::string_view key, std::string_view value)
{
    IniFile changed = Current();
    if (held_)
        return false;
    changed.Set(section, key, value);
    std::string text = changed.Text();
    written_.Close();
    // Into the file a working link leads to, so the link stays; never into
    // a folder that is not there.
    const std::string target = UserFileWriteTarget(path_);
    if (target.empty() || !WriteFileAtomic(target, text)) {
        stamp_.reset();  // the file may be anything now
        return false;
    }
    file_ = std::move(changed);
    stamp_ = StampNow();
    // Held open until settled (see WrittenFileChanged); a file that cannot
    // be held is read again instead.
    ReadProblem problem = ReadProblem::None;
    written_ = OpenFile(OpenFileToRead(path_, problem));
    if (written_.Get() < 0)
        stamp_.reset();
    writtenText_ = std::move(text);
    return true;
}

} // namespace host
