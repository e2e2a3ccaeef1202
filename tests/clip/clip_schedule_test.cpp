// When frames are due: counted from the start of play, so lateness does not
// accumulate, and a play that falls behind moves on to the frame that is due.
#include "platform/clip/clip_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr long long kPeriod = 66667; // 15 frames a second
constexpr long long kStart = 1000000;

long long Uniform(int frame) {
    return frame * kPeriod;
}

TEST(ClipSchedule, PassesRepeatFromTheFirstFrame) {
    ClipSchedule s;
    s.Start(2, 5, 2, kStart, Uniform);
    std::vector<int> frames;
    for (long long step = 0; s.HasStep(step); ++step)
        frames.push_back(s.FrameOfStep(step));
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5}));
    EXPECT_EQ(s.DueTime(4), kStart + 4 * kPeriod); // the second pass follows on

    s.Start(0, 3, -1, kStart, Uniform);
    EXPECT_TRUE(s.HasStep(1000000));
    EXPECT_EQ(s.FrameOfStep(1000001), 1);
}

TEST(ClipSchedule, ALateStepDelaysNoOtherStep) {
    ClipSchedule s;
    s.Start(0, 9, 1, kStart, Uniform);
    long long now = kStart;
    for (int step = 1; step < 10; ++step) {
        long long delay = s.NextDelay(now);
        ASSERT_GE(delay, 0);
        // The timer fires 30 ms late every time.
        now += delay + 30000;
        s.Advance(now);
        EXPECT_EQ(s.CurrentStep(), step);
    }
    // Step 9 was due at 9 periods and is shown 30 ms late, not 9 x 30 ms.
    EXPECT_EQ(now, kStart + 9 * kPeriod + 30000);
    EXPECT_EQ(s.NextDelay(now), -1); // the play is over
}

// Behind, the play passes over the steps whose time has gone and goes on
// from the one that is due; the deadlines stay those of the start of play.
TEST(ClipSchedule, AStallSkipsToTheFrameThatIsDue) {
    ClipSchedule s;
    s.Start(0, 9, -1, kStart, Uniform);
    const long long stalled = kStart + 2000000; // two seconds without a timer
    EXPECT_EQ(s.NextDelay(stalled), 0);
    // 2 s is 30 frames less 10 us: step 29, the third pass's frame 9.
    EXPECT_EQ(s.Advance(stalled), 9);
    EXPECT_EQ(s.CurrentStep(), 29);
    EXPECT_EQ(s.NextDelay(stalled), s.DueTime(30) - stalled);

    // A play that ends is never passed over its last frame.
    s.Start(0, 9, 1, kStart, Uniform);
    EXPECT_EQ(s.Advance(stalled), 9);
    EXPECT_EQ(s.NextDelay(stalled), -1);
}

// Each frame takes longer to show than the clip gives it: frames are passed
// over, but each one shown is less than a frame's time late, however long
// the play.
TEST(ClipSchedule, ASlowDecoderNeverFallsFurtherBehind) {
    ClipSchedule s;
    s.Start(0, 99, -1, kStart, Uniform);
    long long now = kStart;
    std::vector<int> shown;
    for (int i = 0; i < 200; ++i) {
        const long long delay = s.NextDelay(now);
        ASSERT_GE(delay, 0);
        now += delay;
        shown.push_back(s.Advance(now));
        EXPECT_LT(now - s.DueTime(s.CurrentStep()), kPeriod) << "show " << i;
        now += 100000; // decoding and showing take 100 ms a frame
    }
    // About one frame in three is passed over; none is shown twice in a row.
    EXPECT_GT(s.CurrentStep(), 250);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]);
}

TEST(ClipSchedule, FollowsTheClipsOwnTimestamps) {
    // Frame 2 comes after a gap; the clip ends 100 ms after frame 3.
    const std::vector<long long> times{0, 100000, 300000, 400000, 500000};
    ClipSchedule s;
    s.Start(0, 3, -1, kStart, [&](int frame) { return times[frame]; });
    EXPECT_EQ(s.DueTime(2), kStart + 300000);
    EXPECT_EQ(s.DueTime(4), kStart + 500000);
    EXPECT_EQ(s.DueTime(6), kStart + 800000);
    EXPECT_EQ(s.NextDelay(kStart + 50000), 50000);
}

} // namespace
