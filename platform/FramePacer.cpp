#include "platform/FramePacer.h"

#include <cmath>

#include "platform/PAL_Impl.h"

int CFramePacer::Update(int work, int fixed)
{
    const float x = static_cast<float>(work);
    float k = 0.05f;
    if (x > 1.1f * average_ && average_ > 15.0f)
        k = 0.4f;  // a sudden long frame is followed at once
    else if (0.75f * average_ < x && x < average_)
        k = 0.001f;  // slightly shorter frames lower the measure only slowly
    average_ = average_ + k * (x - average_);

    int target = 0;
    const int n = static_cast<int>(average_);
    if (n > 1000)
        target = n;  // under one frame a second there is no whole rate to round to
    else if (average_ != 0.0f && n != 0)
        target = static_cast<int>(std::trunc(n / (1.0 - (1000 % n) / 1000.0)));
    return target > fixed ? target - fixed : 0;
}

int PAL_Impl::UpdateFramePacer(int workMs, int fixedDeltaMs)
{
    if (!pacer_)
        pacer_ = std::make_unique<CFramePacer>();
    return pacer_->Update(workMs, fixedDeltaMs);
}
