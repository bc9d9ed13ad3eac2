#include "host/FileEnding.h"

#include "host/FileSystem.h"
#include "host/PathAt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

bool WriteAllAt(int fd, const std::string& bytes, off_t offset)
{
    std::string::size_type done = 0;
    while (done < bytes.size()) {
        ssize_t written = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
        if (written <= 0)
            return false;
        done += std::string::size_type(written);
    }
    return true;
}

bool EndsWith(int fd, off_t size, const std::string& ending)
{
    if (off_t(ending.size()) > size)
        return false;
    std::string tail(ending.size(), '\0');
    return pread(fd, &tail[0], tail.size(), size - off_t(ending.size())) == ssize_t(tail.size()) && tail == ending;
}

}  // namespace

bool ReplaceFileEnding(const std::string& path, const std::string& ending, const std::string& replacement)
{
    // Without waiting: only a regular file is written, and a pipe or device
    // in its place must not hold the writer.
    int fd = OpenAt(ResolvePath(path), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        off_t at = EndsWith(fd, status.st_size, ending) ? status.st_size - off_t(ending.size()) : status.st_size;
        ok = WriteAllAt(fd, replacement, at);
        off_t newSize = at + off_t(replacement.size());
        if (ok && newSize < status.st_size)
            ok = ftruncate(fd, newSize) == 0;
    }
    return close(fd) == 0 && ok;
}

}  // namespace host
