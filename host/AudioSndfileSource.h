#pragma once
// Sound files read through libsndfile, which tells the format from the
// file's contents (WAV, FLAC, AIFF and more).

#include <string>

#include "host/AudioSampleSource.h"

namespace host {

// Takes over fd, open on the file at nativePath (already resolved), which
// names it in reports. Empty when libsndfile refuses the file or it holds
// no frames.
SampleSourcePtr OpenSndfileSource(int fd, const std::string& nativePath);

}  // namespace host
