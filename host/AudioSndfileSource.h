#pragma once
// Sound files read through libsndfile, which tells the format from the
// file's contents (WAV, FLAC, AIFF and more).

#include <string>

#include "host/AudioSampleSource.h"

namespace host {

// nativePath is already resolved. Empty when libsndfile refuses the file
// or it holds no frames.
SampleSourcePtr OpenSndfileSource(const std::string& nativePath);

}  // namespace host
