// Stretches the frame interval to a smoothed measure of the work done per
// frame, rounded to the frame time of a whole frame rate.
#pragma once

class CFramePacer {
public:
    // work: milliseconds from the start of the frame to the end of its
    // drawing; fixed: the fixed frame delta in milliseconds. Returns the
    // extra milliseconds to wait before the next frame.
    int Update(int work, int fixed);

    float Average() const { return average_; }

private:
    float average_ = 0.0f;
};
