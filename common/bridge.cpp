#include "bridge.h"

#include <atomic>
#include <cstring>

#include "ns_clock.h"
#include "platform.h"

namespace {

// Null from load until set_output_func; written on a host thread, read on the video threads.
std::atomic<output_frame_func_t> obs_source_output_video{nullptr};

// BT.601 limited range, YUV to RGB, row-major; the 16/255 and 128/255 offsets are folded into
// the fourth column.
constexpr float color_matrix[16] = {
    1.164384f, 0.0f,       1.596027f,  -0.874202f,
    1.164384f, -0.391762f, -0.812968f, 0.531668f,
    1.164384f, 2.017232f,  0.0f,       -1.085631f,
    0.0f,      0.0f,       0.0f,       1.0f,
};
constexpr float color_range_min[3] = {0.0627451f, 0.0627451f, 0.0627451f};
constexpr float color_range_max[3] = {0.92156863f, 0.9411765f, 0.9411765f};

constexpr int32_t kFormatI420 = 1;

}  // namespace

void set_output_func(output_frame_func_t func) {
    obs_source_output_video.store(func, std::memory_order_release);
}

uint64_t os_gettime_ns() { return NsClock<platform::SystemClock>::now(); }

void push_rtc_frame_to_source(obs_source_t* source,
                              agora::media::IVideoFrameObserver::VideoFrame* frame) {
    if (!source || !frame) return;
    output_frame_func_t output = obs_source_output_video.load(std::memory_order_acquire);
    if (!output) return;

    // Every byte the fields below leave alone, padding included, reaches the engine as zero.
    _source_frame record;
    memset(&record, 0, sizeof record);
    record.planes[0] = static_cast<uint8_t*>(frame->yBuffer);
    record.planes[1] = static_cast<uint8_t*>(frame->uBuffer);
    record.planes[2] = static_cast<uint8_t*>(frame->vBuffer);
    record.line_sizes[0] = static_cast<uint32_t>(frame->yStride);
    record.line_sizes[1] = static_cast<uint32_t>(frame->uStride);
    record.line_sizes[2] = static_cast<uint32_t>(frame->vStride);
    record.width = static_cast<uint32_t>(frame->width);
    record.height = static_cast<uint32_t>(frame->height);
    record.timestamp = os_gettime_ns();
    record.format = kFormatI420;
    memcpy(record.color_matrix, color_matrix, sizeof color_matrix);
    record.full_range = false;
    memcpy(record.color_range_min, color_range_min, sizeof color_range_min);
    memcpy(record.color_range_max, color_range_max, sizeof color_range_max);
    output(source, &record);
}
