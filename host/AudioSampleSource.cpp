#include "host/AudioSampleSource.h"

#include <cstdio>
#include <cstring>

#include "host/AudioSndfileSource.h"
#include "host/AudioVorbisSource.h"
#include "host/FileSystem.h"

namespace host {

namespace {

// An Ogg file whose first page begins a Vorbis stream: the page header
// ("OggS", at most 27 + 255 bytes with its lacing table), then the Vorbis
// identification packet "\x01vorbis". Such files go to libvorbisfile
// alone; other Ogg streams (FLAC, Opus) are libsndfile's.
bool IsOggVorbis(const std::string& nativePath)
{
    char head[512] = {};
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::size_t size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (size < 28 || std::memcmp(head, "OggS", 4) != 0)
        return false;
    std::size_t packet = 27 + static_cast<unsigned char>(head[26]);
    return packet + 7 <= size && std::memcmp(head + packet, "\x01vorbis", 7) == 0;
}

}  // namespace

SampleSourcePtr OpenSampleSource(const std::string& file)
{
    const std::string path = ResolvePath(file);
    if (!IsRegularFile(path))
        return nullptr;
    return IsOggVorbis(path) ? OpenVorbisSource(path) : OpenSndfileSource(path);
}

}  // namespace host
