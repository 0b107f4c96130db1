/*
 * Pushes a hand-filled video frame through push_rtc_frame_to_source and checks what reaches the
 * function chosen with set_output_func. Recording functions append each call to global lists, one
 * of them with a raw copy of the record, which the tests compare byte by byte. The fixture empties
 * those lists before each test and unsets the function afterwards, since both outlive a test. The
 * clock test stands apart and compares os_gettime_ns with the system clock.
 */
#include "bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

using agora::media::IVideoFrameObserver;

namespace {

// What the output function saw: every call's source and the record's bytes.
struct Seen {
    obs_source_t* source;
    unsigned char bytes[sizeof(_source_frame)];
};
std::vector<Seen> g_seen;
std::vector<Seen> g_seen_other;

void record_output(obs_source_t* source, const _source_frame* frame) {
    Seen seen{source, {}};
    // Copies the raw bytes during the call, so tests can compare them later and blank the
    // timestamp. The plane pointers inside are copied as addresses, not pixels.
    memcpy(seen.bytes, frame, sizeof seen.bytes);
    g_seen.push_back(seen);
}

void other_output(obs_source_t* source, const _source_frame*) {
    g_seen_other.push_back(Seen{source, {}});
}

// A made-up address that is only passed along and compared; an output function here must not
// dereference it.
obs_source_t* const kSource = reinterpret_cast<obs_source_t*>(0x5000);

class FrameHandOff : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_seen_other.clear();
        frame.width = 640;
        frame.height = 360;
        frame.yStride = 640;
        frame.uStride = 320;
        frame.vStride = 320;
        frame.yBuffer = y;
        frame.uBuffer = u;
        frame.vBuffer = v;
    }
    // DropsFramesWithoutSourceFrameOrOutputFunction pushes first with no function set, so none may
    // be left over from an earlier test.
    void TearDown() override { set_output_func(nullptr); }

    // Far smaller than a 640 x 360 picture needs: only the addresses are checked, and reading
    // pixels by stride would run past the arrays.
    unsigned char y[16], u[16], v[16];
    IVideoFrameObserver::VideoFrame frame;
};

// T is spelled out by callers because it fixes how many bytes are written: put<uint32_t> writes 4,
// and put<void*> turns an array into its address. memcpy works at unaligned offsets too.
template <class T>
void put(unsigned char* image, size_t offset, T value) {
    memcpy(image + offset, &value, sizeof value);
}

uint64_t timestamp_of(const Seen& seen) {
    uint64_t ts;
    memcpy(&ts, seen.bytes + 104, sizeof ts);
    return ts;
}

}  // namespace

TEST_F(FrameHandOff, DropsFramesWithoutSourceFrameOrOutputFunction) {
    push_rtc_frame_to_source(kSource, &frame);  // nothing set yet
    set_output_func(record_output);
    push_rtc_frame_to_source(nullptr, &frame);
    push_rtc_frame_to_source(kSource, nullptr);
    EXPECT_TRUE(g_seen.empty());
    // The count of exactly one also shows that the three incomplete pushes were dropped, not
    // queued for later.
    push_rtc_frame_to_source(kSource, &frame);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].source, kSource);
    set_output_func(nullptr);
    push_rtc_frame_to_source(kSource, &frame);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(FrameHandOff, ReplacedOutputFunctionTakesTheNextFrame) {
    set_output_func(record_output);
    push_rtc_frame_to_source(kSource, &frame);
    set_output_func(other_output);
    push_rtc_frame_to_source(kSource, &frame);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen_other.size(), 1u);
}

// The record's 232 bytes, built here from the documented offsets, independent of the struct.
TEST_F(FrameHandOff, RecordBytesAtEveryOffset) {
    set_output_func(record_output);
    // The timestamp can't be predicted, so two clock readings bracket it; the recorded value then
    // goes into the expected bytes.
    uint64_t before = os_gettime_ns();
    push_rtc_frame_to_source(kSource, &frame);
    uint64_t after = os_gettime_ns();
    ASSERT_EQ(g_seen.size(), 1u);
    uint64_t ts = timestamp_of(g_seen[0]);
    EXPECT_LE(before, ts);
    EXPECT_LE(ts, after);

    unsigned char expected[232] = {};
    // Three 8-byte addresses, so this layout assumes 64-bit pointers. Bytes 24 to 63 and 76 to 95
    // are never put and must be zero in the record.
    put<void*>(expected, 0, y);
    put<void*>(expected, 8, u);
    put<void*>(expected, 16, v);
    put<uint32_t>(expected, 64, 640);
    put<uint32_t>(expected, 68, 320);
    put<uint32_t>(expected, 72, 320);
    put<uint32_t>(expected, 96, 640);
    put<uint32_t>(expected, 100, 360);
    put<uint64_t>(expected, 104, ts);
    put<uint32_t>(expected, 112, 1);
    // Each of the first three rows weighs Y, U and V and adds a constant. For black, Y 16/255 and
    // V 128/255, the first row gives 0.073059 + 0.801143 - 0.874202, about 0.
    const float matrix[16] = {1.164384f, 0.0f,       1.596027f,  -0.874202f,
                              1.164384f, -0.391762f, -0.812968f, 0.531668f,
                              1.164384f, 2.017232f,  0.0f,       -1.085631f,
                              0.0f,      0.0f,       0.0f,       1.0f};
    for (int i = 0; i < 16; ++i) put<float>(expected, 116 + 4 * i, matrix[i]);
    const float range_min[3] = {0.0627451f, 0.0627451f, 0.0627451f};
    const float range_max[3] = {0.92156863f, 0.9411765f, 0.9411765f};
    for (int i = 0; i < 3; ++i) {
        put<float>(expected, 184 + 4 * i, range_min[i]);
        put<float>(expected, 196 + 4 * i, range_max[i]);
    }
    // full_range (180), flip (208) and the engine's reserved fields (216, 224) stay zero.
    for (size_t offset = 0; offset < sizeof expected; ++offset) {
        EXPECT_EQ(g_seen[0].bytes[offset], expected[offset]) << "offset " << offset;
    }
    // The tables are the shortest decimals of the BT.601 limited-range values.
    EXPECT_EQ(range_min[0], 16.0f / 255.0f);
    EXPECT_EQ(range_max[0], 235.0f / 255.0f);
    EXPECT_EQ(range_max[1], 240.0f / 255.0f);
}

TEST_F(FrameHandOff, RotationAndRenderTimeDoNotChangeTheRecord) {
    set_output_func(record_output);
    push_rtc_frame_to_source(kSource, &frame);
    frame.rotation = 90;
    frame.renderTimeMs = 123456;
    push_rtc_frame_to_source(kSource, &frame);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_LE(timestamp_of(g_seen[0]), timestamp_of(g_seen[1]));  // non-decreasing
    // The two pushes happen at different times, so bytes 104 to 111 are blanked before the rest is
    // compared.
    memset(g_seen[0].bytes + 104, 0, 8);
    memset(g_seen[1].bytes + 104, 0, 8);
    EXPECT_EQ(memcmp(g_seen[0].bytes, g_seen[1].bytes, 232), 0);
}

TEST(FrameClock, FollowsTheSystemMonotonicClock) {
    auto monotonic = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Seconds are widened before scaling: 2 s and 5 ns give 2000000005.
        return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + ts.tv_nsec;
    };
    uint64_t before = monotonic();
    uint64_t now = os_gettime_ns();
    uint64_t after = monotonic();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_LE(now, os_gettime_ns());
}
