#include "host/AudioSampleSource.h"

#include <cstdint>
#include <cstring>

#include <unistd.h>

#include "host/AudioSndfileSource.h"
#include "host/AudioVorbisSource.h"
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"

namespace host {

namespace {

// Every Ogg file goes to libvorbisfile: libsndfile's own Ogg reader leaks
// memory on damaged files.
bool IsOgg(int fd)
{
    char magic[4] = {};
    return ::pread(fd, magic, sizeof magic, 0) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
}

}  // namespace

SampleSourcePtr OpenSampleSource(const std::string& file)
{
    const std::string path = ResolvePath(file);
    // A missing sound is the caller's to report; anything else in its place
    // (a pipe would stop the game, a device would never end) is named here.
    // The file is opened once, here, and the decoder reads that descriptor:
    // nothing can be swapped into its place after the check.
    ReadProblem problem = ReadProblem::None;
    std::uint64_t size = 0;
    const int fd = OpenFileToRead(path, problem, &size);
    if (fd >= 0 && size > kSoundFileBound) {
        ::close(fd);
        problem = ReadProblem::TooLarge;
    }
    if (problem != ReadProblem::Missing)
        ReportUnreadable(file, problem, kSoundFileBound);
    if (problem != ReadProblem::None)
        return nullptr;
    return IsOgg(fd) ? OpenVorbisSource(fd, path) : OpenSndfileSource(fd, path);
}

}  // namespace host
