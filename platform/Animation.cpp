#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds per frame; a rate that is not positive gives 0, which stands still.
float SecondsPerFrame(float fps)
{
    return palIsFrameRate(fps) && fps > 0.0f ? 1.0f / fps : 0.0f;
}

// Updates of up to this many frame times are counted off one at a time.
const float kCountedSteps = 64.0f;

} // namespace

bool palIsFrameRate(float fps)
{
    return std::isfinite(fps) && fps >= 0.0f;
}

int palAnimation::ImageWidth(HTEXTURE texture)
{
    return texture ? pal->Texture_GetWidth(texture, true) : 0;
}

palAnimation::palAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h)
    : palSprite(texture, x, y, w, h)
{
    imageWidth = ImageWidth(texture);
    sinceLastFrame = -1.0f;
    speed = SecondsPerFrame(fps);
    playing = false;
    frameCount = frames;
    mode = PALANIM_FORWARD | PALANIM_LOOP;
    delta = 1;
    currentFrame = 0;
    SetFrame(0);
}

void palAnimation::StartFromModeEnd()
{
    if (mode & PALANIM_REVERSE) {
        delta = -1;
        SetFrame(frameCount - 1);
    } else {
        delta = 1;
        SetFrame(0);
    }
}

void palAnimation::Play()
{
    playing = true;
    sinceLastFrame = -1.0f;
    StartFromModeEnd();
}

void palAnimation::SetMode(int newMode)
{
    mode = newMode;
    StartFromModeEnd();
}

void palAnimation::SetSpeed(float fps)
{
    if (palIsFrameRate(fps))
        speed = SecondsPerFrame(fps);
}

float palAnimation::GetSpeed() const
{
    return speed > 0.0f ? 1.0f / speed : 0.0f;
}

void palAnimation::Rewind(bool toEnd)
{
    SetFrame(toEnd ? frameCount - 1 : 0);
}

void palAnimation::Update(float dt)
{
    if (!playing || speed <= 0.0f || !std::isfinite(dt))
        return;
    if (sinceLastFrame == -1.0f) {
        sinceLastFrame = 0.0f;
        return;
    }
    // Few frames are counted off one by one, as they always were; many are
    // counted by division, since a step far below the time's precision would
    // never wear it down.
    float time = sinceLastFrame + dt;
    double steps = 0.0;
    if (std::isfinite(time) && time < speed * kCountedSteps) {
        while (time >= speed) {
            time -= speed;
            steps += 1.0;
        }
        sinceLastFrame = time;
    } else {
        const double total = double(sinceLastFrame) + double(dt);
        steps = std::floor(total / speed);
        sinceLastFrame = float(std::fmod(total, double(speed)));
    }
    Advance(steps);
}

bool palAnimation::StopsAtTop() const
{
    return mode == PALANIM_FORWARD || mode == (PALANIM_REVERSE | PALANIM_PINGPONG);
}

bool palAnimation::StopsAtBottom() const
{
    return mode == PALANIM_REVERSE || mode == PALANIM_PINGPONG;
}

bool palAnimation::TurnsAtTop() const
{
    return mode == PALANIM_PINGPONG || mode == (PALANIM_PINGPONG | PALANIM_LOOP) ||
           mode == (PALANIM_REVERSE | PALANIM_PINGPONG | PALANIM_LOOP);
}

bool palAnimation::TurnsAtBottom() const
{
    return mode == (PALANIM_REVERSE | PALANIM_PINGPONG) || mode == (PALANIM_PINGPONG | PALANIM_LOOP) ||
           mode == (PALANIM_REVERSE | PALANIM_PINGPONG | PALANIM_LOOP);
}

void palAnimation::Step()
{
    if (currentFrame + delta == frameCount) {
        if (StopsAtTop())
            playing = false;
        else if (TurnsAtTop())
            delta = -delta;
    } else if (currentFrame + delta < 0) {
        if (StopsAtBottom())
            playing = false;
        else if (TurnsAtBottom())
            delta = -delta;
    }
    if (playing)
        SetFrame(currentFrame + delta);
}

// The frames shown repeat: an animation that turns at both ends comes back
// every 2 (n - 1) steps, one that wraps every n steps, and one that stops
// does so within 2 n steps. A step count is cut to one that ends in the same
// state, so that the walk below takes a few strides whatever the count.
double palAnimation::EquivalentSteps(double steps) const
{
    const double frames = frameCount > 1 ? double(frameCount) : 1.0;
    // Steps that may pass before the state repeats: one to bring a frame
    // beyond a shrunk count into range, one to step onto the cycle, and a
    // margin for animations without frames, whose direction may settle late.
    const double lead = 4.0;
    if (StopsAtTop() || StopsAtBottom())
        return std::min(steps, lead + 2.0 * frames);
    const double period = TurnsAtTop() && TurnsAtBottom() ? std::max(2.0 * (frames - 1.0), 2.0) : frames;
    if (steps <= lead + period)
        return steps;
    return lead + std::fmod(steps - lead, period);
}

void palAnimation::Advance(double steps)
{
    long long left = (long long)EquivalentSteps(steps);
    while (left > 0 && playing) {
        // Strides between the ends; steps at an end, or from a frame a
        // shrunk count left behind, go one by one.
        long long clear = 0;
        if (currentFrame >= 0 && currentFrame < frameCount)
            clear = delta > 0 ? frameCount - 1 - currentFrame : currentFrame;
        if (clear > 0 && (delta == 1 || delta == -1)) {
            const long long stride = std::min(clear, left);
            SetFrame(currentFrame + int(stride) * delta);
            left -= stride;
        } else {
            Step();
            --left;
        }
    }
}

void palAnimation::SetFrame(int n)
{
    if (frameCount > 0) {
        n %= frameCount;
        if (n < 0)
            n += frameCount;
    } else {
        n = 0;
    }
    currentFrame = n;

    float u = tx + n * width;
    float v = ty;
    int frameWidth = int(width);
    int columns = frameWidth > 0 ? imageWidth / frameWidth : 0;
    // A strip that runs past the right edge of the image goes on at the left
    // of the next rows. Without a whole frame across the image there are no
    // rows to wrap into, and the frame stays on the first one.
    if (columns == 0) {
        u = tx;
    } else if (u > imageWidth - width) {
        n -= int(imageWidth - tx) / frameWidth;
        u = width * (n % columns);
        v += height * (1 + n / columns);
    }

    frameX = u;
    frameY = v;
    MirrorHotSpot();
    SetTextureCoordinates(u, v, width, height);
    ReapplyFlips();
}

void palAnimation::SetTexture(HTEXTURE texture)
{
    palSprite::SetTexture(texture);
    imageWidth = ImageWidth(texture);
}

void palAnimation::SetTextureRect(float x, float y, float w, float h)
{
    palSprite::SetTextureRect(x, y, w, h, true);
    SetFrame(currentFrame);
}
