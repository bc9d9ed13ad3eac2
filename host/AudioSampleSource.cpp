#include "host/AudioSampleSource.h"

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
bool IsOgg(const std::string& nativePath)
{
    ReadProblem problem = ReadProblem::None;
    const int fd = OpenFileToRead(nativePath, problem);
    if (fd < 0)
        return false;
    char magic[4] = {};
    const bool ogg = ::read(fd, magic, sizeof magic) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    ::close(fd);
    return ogg;
}

}  // namespace

SampleSourcePtr OpenSampleSource(const std::string& file)
{
    const std::string path = ResolvePath(file);
    // A missing sound is the caller's to report; anything else in its place
    // (a pipe would stop the game, a device would never end) is named here.
    const ReadProblem problem = CheckFileToRead(path, kSoundFileBound);
    if (problem != ReadProblem::Missing)
        ReportUnreadable(file, problem, kSoundFileBound);
    if (problem != ReadProblem::None)
        return nullptr;
    return IsOgg(path) ? OpenVorbisSource(path) : OpenSndfileSource(path);
}

}  // namespace host
