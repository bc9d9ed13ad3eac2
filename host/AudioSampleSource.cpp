#include "host/AudioSampleSource.h"

#include <cstdio>
#include <cstring>

#include "host/AudioSndfileSource.h"
#include "host/AudioVorbisSource.h"
#include "host/FileSystem.h"

namespace host {

namespace {

// Every Ogg file goes to libvorbisfile: libsndfile's own Ogg reader leaks
// memory on damaged files.
bool IsOgg(const std::string& nativePath)
{
    char magic[4] = {};
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ogg = std::fread(magic, 1, sizeof magic, file) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    std::fclose(file);
    return ogg;
}

}  // namespace

SampleSourcePtr OpenSampleSource(const std::string& file)
{
    const std::string path = ResolvePath(file);
    if (!IsRegularFile(path))
        return nullptr;
    return IsOgg(path) ? OpenVorbisSource(path) : OpenSndfileSource(path);
}

}  // namespace host
