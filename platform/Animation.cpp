#include "platform/Animation.h"

namespace {

// Seconds per frame; a rate that is not positive gives 0, which stands still.
float SecondsPerFrame(float fps)
{
    return fps > 0.0f ? 1.0f / fps : 0.0f;
}

} // namespace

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
    if (!playing || speed <= 0.0f)
        return;
    if (sinceLastFrame == -1.0f)
        sinceLastFrame = 0.0f;
    else
        sinceLastFrame += dt;

    while (sinceLastFrame >= speed) {
        sinceLastFrame -= speed;
        if (currentFrame + delta == frameCount) {
            switch (mode) {
            case PALANIM_FORWARD:
            case PALANIM_REVERSE | PALANIM_PINGPONG:
                playing = false;
                break;
            case PALANIM_PINGPONG:
            case PALANIM_PINGPONG | PALANIM_LOOP:
            case PALANIM_REVERSE | PALANIM_PINGPONG | PALANIM_LOOP:
                delta = -delta;
                break;
            }
        } else if (currentFrame + delta < 0) {
            switch (mode) {
            case PALANIM_REVERSE:
            case PALANIM_PINGPONG:
                playing = false;
                break;
            case PALANIM_REVERSE | PALANIM_PINGPONG:
            case PALANIM_PINGPONG | PALANIM_LOOP:
            case PALANIM_REVERSE | PALANIM_PINGPONG | PALANIM_LOOP:
                delta = -delta;
                break;
            }
        }
        if (playing)
            SetFrame(currentFrame + delta);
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
