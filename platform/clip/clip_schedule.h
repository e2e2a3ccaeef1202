// Private to the animation control: when each frame of a playing clip is due.
// Every step's deadline is counted from the start of play at the clip's own
// timing, so a late timer delays one frame, not the ones after it.
#pragma once

#include <functional>

class ClipSchedule {
  public:
    // Microseconds from frame 0 to frame n; n == the frame count gives the
    // end of the last frame.
    using FrameTimes = std::function<long long(int frame)>;

    // Behind by more than this (a stalled program), the schedule starts
    // afresh from now instead of racing through the frames it missed.
    static constexpr long long kMaxLag = 250000;

    // Plays frames from..to (from <= to) `repeat` times, or without end for
    // a negative repeat; step 0 is due at `now` and is the current step.
    void Start(int from, int to, int repeat, long long now, FrameTimes times);
    int FrameOfStep(long long step) const;
    long long DueTime(long long step) const;
    bool HasStep(long long step) const;
    long long CurrentStep() const { return step_; }
    // Microseconds from `now` until the next step is due (0 when it is due
    // already); -1 when the play is over.
    long long NextDelay(long long now);
    // Moves to the next step and returns its frame.
    int Advance();

  private:
    FrameTimes times_;
    int from_ = 0;
    int to_ = 0;
    int repeat_ = 1;
    long long start_ = 0;
    long long pass_ = 1; // one pass, from `from` to the end of `to`
    long long step_ = 0;
};
