#include "app/common/RateCounter.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class RateCounterTest : public ::testing::Test
{
protected:
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    aux::RateCounter counter { clock };
};

TEST_F(RateCounterTest, rateIsKnownWithTheFirstEventAfterTheWindow)
{
    EXPECT_EQ(counter.value(), 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(counter.tick(), 0) << "event " << i;
        clock->advance(33ms);
    }
    // 990 ms: the window is still open.
    ASSERT_EQ(counter.tick(), 0);

    clock->advance(10ms);
    EXPECT_EQ(counter.tick(), 32);
    EXPECT_EQ(counter.value(), 32);
    // The next window has just begun.
    EXPECT_EQ(counter.tick(), 32);
}

TEST_F(RateCounterTest, overrunCarriesIntoTheNextWindowOnlyOnce)
{
    // A pause of two and a half windows closes one window on its first event and carries
    // half a window, not a second and a half, into the next.
    clock->advance(2500ms);
    EXPECT_EQ(counter.tick(), 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(counter.tick(), 1) << "event " << i;

    // Half a window later the carried half completes it with all five events.
    clock->advance(499ms);
    EXPECT_EQ(counter.tick(), 1);
    clock->advance(1ms);
    EXPECT_EQ(counter.tick(), 6);
    EXPECT_EQ(counter.value(), 6);
}

} // namespace
