/*
 * Numbers the frames of a play as steps running on through its passes, and works out each deadline
 * from the step number alone. Start comes first, since it stores the timing function the deadlines
 * need. NextDelay and DueStep look ahead from the current step without moving it.
 */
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
    // Endless passes of no length would all be due at once, and the doubling in DueStep would find
    // no end.
    if (pass_ <= 0)
        pass_ = 1;
}

int ClipSchedule::FrameOfStep(long long step) const {
    long long frames = to_ - from_ + 1;
    return from_ + static_cast<int>(step % frames);
}

// With frames 2 to 4 at 40000 microseconds each, step 4 is frame 3 of pass 1: start_ + 120000 +
// 40000.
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
    const long long delay = DueTime(next) - now;
    return delay > 0 ? delay : 0;
}

long long ClipSchedule::DueStep(long long now) const {
    // The furthest step due by now: reached by doubling, then halving the
    // reach, as a long stall may pass over many passes of a repeating play.
    const auto due = [&](long long step) { return HasStep(step) && DueTime(step) <= now; };
    long long step = step_ + 1;
    long long reach = 1;
    while (due(step + reach)) {
        step += reach;
        reach *= 2;
    }
    // The reach that just failed bounds what is left, so halving it finds the last due step.
    for (; reach > 0; reach /= 2)
        if (due(step + reach))
            step += reach;
    return step;
}
