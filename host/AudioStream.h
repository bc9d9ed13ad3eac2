#pragma once
// One playable sound on an audio device, mixed with every other playing
// stream. Positions and lengths count sample frames of the sound's own
// rate. While a stream plays, its position only grows, and it follows what
// the device has taken for output; it goes back only by Reset, when a
// repeating stream wraps to the start, or when Play starts a stream over
// that had played to its end.
//
// All operations may be called from any thread; none waits for the mixer
// longer than a few copies.

#include <cstdint>
#include <memory>

namespace host {

class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Starts playing, or resumes where Stop left it. A stream that has
    // played to its end starts again from the beginning.
    virtual void Play() = 0;
    // Pauses; the position is kept.
    virtual void Stop() = 0;
    // Back to the start; playing or not stays as it is.
    virtual void Reset() = 0;
    // False once a non-repeating stream has played to its end; its
    // position then stays at the end (its length).
    virtual bool IsPlaying() const = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() const = 0;
    // Linear gain, clamped to [0, 1].
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;
    // The frames the stream plays. The file's own count at first; a stream
    // that finds its sound ends earlier (a damaged file, one cut short) ends
    // there, and says so from then on.
    virtual std::int64_t GetLength() const = 0;
    // The frames the file announced, whatever the stream found since.
    virtual std::int64_t GetAnnouncedLength() const = 0;
    virtual std::int64_t GetPosition() const = 0;
};

using OutputStreamPtr = std::shared_ptr<OutputStream>;

}  // namespace host
