#pragma once
// Ogg Vorbis files read through libvorbisfile. A chained file plays whole,
// one part after another, at its first part's rate and in its channels;
// more than two channels are folded into stereo by the Vorbis layout.

#include <string>

#include "host/AudioSampleSource.h"

namespace host {

// Takes over fd, open on the file at nativePath (already resolved), which
// names it in reports. Empty when the file is not a readable Ogg Vorbis
// stream with at least one frame. Bytes that are no usable Ogg page (junk
// after the end or between the parts, damaged pages) are left out, and
// reported when the rest opens; a refused file is its caller's to name.
SampleSourcePtr OpenVorbisSource(int fd, const std::string& nativePath);

}  // namespace host
