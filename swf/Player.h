#pragma once
// Plays an SWF movie from its bytes on a clock given by the caller and
// draws frames into a 32-bit top-down bitmap, without a window.
//
// Frames are counted from 0. The timeline runs at the file's frame rate,
// looping unless told otherwise; sprites run on their own timelines. The
// picture is straight ARGB with alpha 0 wherever the movie draws nothing;
// the stage's background colour is reported, never drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "swf/Movie.h"
#include "swf/DisplayList.h"
#include "swf/Renderer.h"
#include "swf/Types.h"

namespace swf {


class Player {
public:
    // `log` receives one line per problem kind (skipped tags, broken data).
    explicit Player(LogFunction log = LogFunction());
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Replaces any movie with this file's; it starts at frame 0, playing.
    // False (with a log line) when the bytes are no usable movie.
    bool Load(const uint8_t* data, size_t size);
    bool IsLoaded() const { return root_ != nullptr; }

    void Play();
    void StopPlay();
    // One frame back or forward, stopping there.
    void Back();
    void Forward();
    // To frame 0, stopped.
    void Rewind();
    // To a frame (clamped to the movie), keeping the play state.
    void GotoFrame(int frame);
    int CurrentFrame() const;
    int TotalFrames() const;
    // False once a movie that does not loop has reached its last frame,
    // or after StopPlay.
    bool IsPlaying() const { return playing_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    void SetQuality(Quality quality);
    Quality GetQuality() const { return quality_; }

    // Moves the clock on; each whole frame period that has passed is one
    // frame of the movie. Long pauses do not make it race to catch up.
    void Advance(double seconds);

    double FrameRate() const;
    int StageWidth() const;  // pixels
    int StageHeight() const; // pixels
    Rgba BackgroundColor() const;

    // Set whenever the picture has changed since it was last drawn.
    bool NeedsRedraw() const { return needsRedraw_; }

    // Draws the current frame into width x height pixels, rows `pitch`
    // bytes apart, and clears NeedsRedraw. False without a movie.
    bool Render(uint32_t* pixels, int width, int height, int pitch);

private:
    void Tick();
    void Seek(int frame);

    LogFunction log_;
    std::unique_ptr<Movie> movie_;
    std::unique_ptr<ObjectBudget> budget_;
    std::unique_ptr<TimelineState> root_;
    Renderer renderer_;
    Quality quality_ = Quality::High;
    bool playing_ = false;
    bool loop_ = true;
    bool needsRedraw_ = true;
    double clock_ = 0;
    uint64_t tick_ = 0;
};

} // namespace swf
