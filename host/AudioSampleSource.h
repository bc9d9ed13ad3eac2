#pragma once
// A decoder over one sound file. Ogg files are decoded with libvorbisfile
// (Vorbis only); WAV, FLAC and whatever else libsndfile recognises from the
// file's contents with libsndfile.
//
// Samples come out as 32-bit floats, interleaved by channel. A source is
// used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

struct SampleFormat {
    int channelCount = 0;
    int sampleRate = 0;
};

class SampleSource {
public:
    virtual ~SampleSource() = default;
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    SampleFormat GetFormat() const { return format_; }

    // Frames the file says it holds; a damaged file may decode fewer.
    std::int64_t GetFrameCount() const { return frameCount_; }

    // Decodes up to frameCount frames into out (frameCount * channelCount
    // floats) and returns how many were decoded; 0 at the end of the data.
    virtual std::size_t Read(float* out, std::size_t frameCount) = 0;

    // Moves the decoding position to a frame; false when the file refuses.
    virtual bool Seek(std::int64_t frame) = 0;

protected:
    SampleSource(SampleFormat format, std::int64_t frameCount) : format_(format), frameCount_(frameCount) {}

private:
    const SampleFormat format_;
    const std::int64_t frameCount_;
};

using SampleSourcePtr = std::shared_ptr<SampleSource>;

// Opens a sound file by its Windows-style or native path. Empty when the
// file is missing, unreadable, not a sound file or holds no frames.
SampleSourcePtr OpenSampleSource(const std::string& file);

}  // namespace host
