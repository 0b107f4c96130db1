#include "ns_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace {

// A tick source with a chosen timebase; Answers false makes the timebase query fail.
template <uint32_t Numer, uint32_t Denom, bool Answers = true>
struct FakeClock {
    static inline uint64_t tick = 0;
    static inline std::atomic<int> queries{0};
    static uint64_t ticks() { return tick; }
    static void timebase(platform::Timebase* tb) {
        ++queries;
        if (!Answers) return;
        tb->numer = Numer;
        tb->denom = Denom;
    }
};

template <class Clock>
uint64_t at(uint64_t tick) {
    Clock::tick = tick;
    return NsClock<Clock>::now();
}

}  // namespace

TEST(NsClock, FullVariantScalesTicksByTheTimebase) {
    using Clock = FakeClock<125, 3>;
    EXPECT_EQ(at<Clock>(3), 125u);
    EXPECT_EQ(at<Clock>(24), 1000u);
    EXPECT_EQ(at<Clock>(0), 0u);
    EXPECT_EQ(at<Clock>(1), 41u);  // 41.67, truncated toward zero
    // One query chooses the variant, one more gives the factor; none after.
    EXPECT_EQ(Clock::queries.load(), 2);
}

TEST(NsClock, ProductsAbove2To63ConvertAsUnsigned) {
    using Clock = FakeClock<3, 1>;
    EXPECT_EQ(at<Clock>(uint64_t{1} << 62), uint64_t{3} << 62);
}

TEST(NsClock, SimpleVariantGivesTheTicksThemselves) {
    using Same = FakeClock<7, 7>;
    EXPECT_EQ(at<Same>(123456789012345ull), 123456789012345ull);
    EXPECT_EQ(at<Same>(UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(Same::queries.load(), 1);

    using Failing = FakeClock<125, 3, false>;  // a failed query runs the clock as 1/1
    EXPECT_EQ(at<Failing>(24), 24u);
}

TEST(NsClock, VariantsCanBeCalledDirectly) {
    using Clock = FakeClock<250, 6>;
    Clock::tick = 3;
    EXPECT_EQ(NsClock<Clock>::ns_time_simple(), 3u);
    EXPECT_EQ(NsClock<Clock>::ns_time_full(), 125u);
}
