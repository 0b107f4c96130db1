/*
 * Exercises the frame hand-off and the nanosecond clock from several threads at once. One test
 * swaps the output function while another thread pushes frames; the other releases eight threads
 * together onto a clock not used before in this file.
 */
#include "bridge.h"
#include "ns_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic because the video thread increments them while the test thread reads.
std::atomic<int> g_first{0}, g_second{0};
void first_output(obs_source_t*, const _source_frame*) { ++g_first; }
void second_output(obs_source_t*, const _source_frame*) { ++g_second; }

// Fixed readings make the result exact: 24 x 125 / 3 = 1000, whereas unscaled ticks would give 24.
struct SlowClock {
    static uint64_t ticks() { return 24; }
    static void timebase(platform::Timebase* tb) {
        tb->numer = 125;
        tb->denom = 3;
    }
};

}  // namespace

// The video thread pushes while the host thread replaces the output function.
TEST(FrameHandOffThreads, OutputFunctionIsReplacedWhileFramesArePushed) {
    unsigned char planes[64] = {};
    agora::media::IVideoFrameObserver::VideoFrame frame;
    frame.width = frame.height = 4;
    frame.yStride = 4;
    frame.uStride = frame.vStride = 2;
    frame.yBuffer = planes;
    frame.uBuffer = planes + 16;
    frame.vBuffer = planes + 20;
    auto* source = reinterpret_cast<obs_source_t*>(0x10);

    std::atomic<bool> done{false};
    std::thread video([&] {
        while (!done.load()) push_rtc_frame_to_source(source, &frame);
    });
    for (int i = 0; i < 2000; ++i) {
        set_output_func(i % 3 == 0 ? first_output : i % 3 == 1 ? second_output : nullptr);
    }
    set_output_func(first_output);
    // Read after the final choice; if frames stopped reaching first_output, the loop below would
    // never end.
    int seen = g_first.load();
    while (g_first.load() == seen) std::this_thread::yield();  // the last choice is taken
    // The thread uses frame and planes by reference, so it must be joined before they go out of
    // scope.
    done = true;
    video.join();
    set_output_func(nullptr);
}

// Threads that make the clock's first call at once all see the same value.
TEST(FrameHandOffThreads, FirstClockCallsRaceSafely) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            if (NsClock<SlowClock>::now() != 1000) ++wrong;
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
