#pragma once
// The parameters of a particle system and the state of one particle. Angles
// are radians, times seconds, distances pixels.

#include "platform/Color.h"
#include "platform/Vector.h"

class palSprite;

struct palParticleSystemInfo {
    palSprite* sprite;          // drawn for every particle; not owned
    int nEmission;              // particles per second
    float fLifetime;            // seconds of emission after Fire; -1 until stopped
    float fParticleLifeMin;
    float fParticleLifeMax;
    float fDirection;           // 0 points up the screen
    float fSpread;              // full width of the emission cone
    bool bRelative;             // direction relative to the emitter's motion
    float fSpeedMin;
    float fSpeedMax;
    float fGravityMin;          // positive down
    float fGravityMax;
    float fRadialAccelMin;      // along the line from the emitter
    float fRadialAccelMax;
    float fTangentialAccelMin;  // across that line
    float fTangentialAccelMax;
    float fSizeStart;           // scale of the sprite
    float fSizeEnd;
    float fSizeVar;             // 0..1
    float fSpinStart;           // radians per second
    float fSpinEnd;
    float fSpinVar;             // 0..1
    palColorRGB colColorStart;  // a negative r keeps the sprite's colour and varies alpha only
    palColorRGB colColorEnd;
    float fColorVar;            // 0..1, for r, g and b
    float fAlphaVar;            // 0..1
};

struct palParticle {
    palVector vecLocation;
    palVector vecVelocity;
    float fGravity;
    float fRadialAccel;
    float fTangentialAccel;
    float fSpin;
    float fSpinDelta;
    float fSize;
    float fSizeDelta;
    palColorRGB colColor;
    palColorRGB colColorDelta;
    float fAge;
    float fTerminalAge;
};
