// Private to the animation control: when each frame of a playing clip is due.
// Every step's deadline is counted from the start of play at the clip's own
// timing, so a late timer delays one frame, not the ones after it; and when
// showing falls behind (decoding is slower than the clip's rate, or the
// program stalled), the play moves on to the step that is due, passing over
// those whose time has gone, so the lag never builds.
#pragma once

#include <functional>

class ClipSchedule {
  public:
    // Microseconds from frame 0 to frame n; n == the frame count gives the
    // end of the last frame.
    using FrameTimes = std::function<long long(int frame)>;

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
    // Moves to the step due at `now` and returns its frame: the next step,
    // or the last of the later steps that are due already. Call it once
    // NextDelay has said a next step is there.
    int Advance(long long now) {
        MoveTo(DueStep(now));
        return FrameOfStep(step_);
    }
    // The step Advance would move to, without moving.
    long long DueStep(long long now) const;
    void MoveTo(long long step) { step_ = step; }

  private:
    FrameTimes times_;
    int from_ = 0;
    int to_ = 0;
    int repeat_ = 1;
    long long start_ = 0;
    long long pass_ = 1; // one pass, from `from` to the end of `to`
    long long step_ = 0;
};
