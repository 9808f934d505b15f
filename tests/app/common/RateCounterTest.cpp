#include "app/common/RateCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(RateCounterTest, rateIsKnownWithTheFirstEventAfterTheWindow)
{
    const auto start = std::chrono::steady_clock::now();
    aux::RateCounter counter;
    EXPECT_EQ(counter.value(), 0);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(counter.tick(), 0) << "event " << i;
    ASSERT_LT(std::chrono::steady_clock::now() - start, 900ms) << "machine too slow";

    std::this_thread::sleep_until(start + 1001ms);
    EXPECT_EQ(counter.tick(), 31);
    EXPECT_EQ(counter.value(), 31);
    // The next window has just begun.
    EXPECT_EQ(counter.tick(), 31);
}

TEST(RateCounterTest, overrunCarriesIntoTheNextWindowOnlyOnce)
{
    aux::RateCounter counter;
    // A pause of two and a half windows closes one window on its first event and carries
    // half a window, not a second and a half, into the next.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(counter.tick(), 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(counter.tick(), 1) << "event " << i;

    // 0.6 s later the carried half window completes it with all five events.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(counter.tick(), 5);
    EXPECT_EQ(counter.value(), 5);
}

} // namespace
