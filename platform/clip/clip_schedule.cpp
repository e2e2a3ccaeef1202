#include "platform/clip/clip_schedule.h"

#include <utility>

void ClipSchedule::Start(int from, int to, int repeat, long long now, FrameTimes times) {
    times_ = std::move(times);
    from_ = from;
    to_ = to;
    repeat_ = repeat;
    start_ = now;
    step_ = 0;
    pass_ = times_(to + 1) - times_(from);
    if (pass_ <= 0)
        pass_ = 1;
}

int ClipSchedule::FrameOfStep(long long step) const {
    long long frames = to_ - from_ + 1;
    return from_ + static_cast<int>(step % frames);
}

long long ClipSchedule::DueTime(long long step) const {
    long long frames = to_ - from_ + 1;
    long long pass = step / frames;
    return start_ + pass * pass_ + times_(FrameOfStep(step)) - times_(from_);
}

bool ClipSchedule::HasStep(long long step) const {
    if (step < 0)
        return false;
    if (repeat_ < 0)
        return true;
    long long frames = to_ - from_ + 1;
    return step < frames * repeat_;
}

long long ClipSchedule::NextDelay(long long now) {
    long long next = step_ + 1;
    if (!HasStep(next))
        return -1;
    long long delay = DueTime(next) - now;
    if (delay < -kMaxLag) {
        start_ -= delay; // the next step becomes due now
        delay = 0;
    }
    return delay > 0 ? delay : 0;
}

int ClipSchedule::Advance() {
    return FrameOfStep(++step_);
}
