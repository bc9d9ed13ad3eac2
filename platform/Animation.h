#pragma once
// A sprite that steps through the frames of a strip on its texture, driven
// by elapsed time. The strip runs from the source rectangle to the right and
// continues on the next rows of the image from its left edge.
//
// An animation that cannot step (no frames, a frame narrower than a texel,
// an image narrower than a frame, or a speed that is not positive) stands
// still instead of dividing by zero.

#include "platform/Sprite.h"

// Mode bits.
enum {
    PALANIM_FORWARD = 0,
    PALANIM_REVERSE = 1,
    PALANIM_NOPINGPONG = 0,
    PALANIM_PINGPONG = 2,
    PALANIM_NOLOOP = 0,
    PALANIM_LOOP = 4,
};

// A frame rate an animation takes: finite and not negative (0 stands still).
bool palIsFrameRate(float fps);

class palAnimation : public palSprite {
public:
    palAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h);
    palAnimation(const palAnimation& other) = default;
    palAnimation& operator=(const palAnimation& other) = default;

    void Play();
    void Stop() { playing = false; }
    void Resume() { playing = true; }
    bool IsPlaying() const { return playing; }
    void Update(float dt);

    void SetMode(int mode);
    int GetMode() const { return mode; }
    // A rate that is not finite or is negative is refused: nothing changes.
    void SetSpeed(float fps);
    float GetSpeed() const;
    void SetFrame(int n);
    int GetFrame() const { return currentFrame; }
    void SetFrames(int n) { frameCount = n; }
    int GetFrames() const { return frameCount; }
    void Rewind(bool toEnd = false);

    void SetTexture(HTEXTURE texture);
    void SetTextureRect(float x, float y, float w, float h);

private:
    static int ImageWidth(HTEXTURE texture);
    // The first or the last frame by the reverse bit, with the direction.
    void StartFromModeEnd();
    // What the mode does when a step would leave the strip at the last
    // frame (top) or before the first (bottom); otherwise the step wraps.
    bool StopsAtTop() const;
    bool StopsAtBottom() const;
    bool TurnsAtTop() const;
    bool TurnsAtBottom() const;
    // One frame change.
    void Step();
    // The frame changes of that many frame times, in a bounded number of
    // strides.
    void Advance(double steps);
    double EquivalentSteps(double steps) const;

    int imageWidth;
    bool playing;
    float speed;                // seconds per frame; 0 stands still
    float sinceLastFrame;       // -1 right after Play
    int mode;
    int delta;                  // +1 or -1
    int frameCount;
    int currentFrame;
};
