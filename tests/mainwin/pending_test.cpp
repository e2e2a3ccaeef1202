// The holders of what a function must take down on an early return: one
// holder at a time owns the handle, and it is taken down once.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "mainwin/pending.h"

namespace {

int destroyed = 0;
void CountDestroy(int*) {
    ++destroyed;
}
using PendingInt = Pending<int*, CountDestroy>;

static_assert(!std::is_copy_constructible_v<PendingMenu>);
static_assert(!std::is_copy_assignable_v<PendingControl>);
static_assert(std::is_nothrow_move_constructible_v<PendingImageList>);

TEST(Pending, AMovedHandleIsTakenDownOnceByItsLastHolder) {
    int a = 0, b = 0;
    destroyed = 0;
    {
        PendingInt first(&a);
        PendingInt second(std::move(first));
        EXPECT_EQ(first.handle, nullptr);
        EXPECT_EQ(second.handle, &a);
        PendingInt third(&b);
        third = std::move(second); // b is taken down, a moves on
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(third.handle, &a);
    }
    EXPECT_EQ(destroyed, 2);
    {
        PendingInt kept(&a);
        EXPECT_EQ(kept.Release(), &a);
    }
    EXPECT_EQ(destroyed, 2);
}

} // namespace
