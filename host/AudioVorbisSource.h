#pragma once
// Ogg Vorbis files read through libvorbisfile. A chained file plays whole,
// one part after another, in its first part's channels and rate.

#include "host/AudioSampleSource.h"

namespace host {

// Takes over fd, open on the file. Empty when the file is not a readable
// Ogg Vorbis stream with at least one frame.
SampleSourcePtr OpenVorbisSource(int fd);

}  // namespace host
