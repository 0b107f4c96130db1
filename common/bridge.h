// The hand-off of one RTC video frame into a capture source: the capture engine's frame record,
// its output-function type, the output-function word and the push. libcalldeck and the capture
// engine stand-in both use this one definition of the record.
#pragma once

#include <cstddef>
#include <cstdint>

struct obs_source_t;  // the capture engine's opaque source handle

// The capture engine's frame record; it crosses into the capture engine, so its layout is fixed.
struct _source_frame {
    uint8_t* planes[8];
    uint32_t line_sizes[8];
    uint32_t width;
    uint32_t height;
    uint64_t timestamp;
    int32_t format;  // 1: planar YUV 4:2:0, planes Y, U, V (I420)
    float color_matrix[16];
    bool full_range;
    float color_range_min[3];
    float color_range_max[3];
    bool flip;
    int64_t reserved_value;  // reserved for the capture engine
    bool reserved_flag;      // reserved for the capture engine
};

static_assert(sizeof(_source_frame) == 232, "frame record size");
static_assert(offsetof(_source_frame, planes) == 0, "planes");
static_assert(offsetof(_source_frame, line_sizes) == 64, "line_sizes");
static_assert(offsetof(_source_frame, width) == 96, "width");
static_assert(offsetof(_source_frame, height) == 100, "height");
static_assert(offsetof(_source_frame, timestamp) == 104, "timestamp");
static_assert(offsetof(_source_frame, format) == 112, "format");
static_assert(offsetof(_source_frame, color_matrix) == 116, "color_matrix");
static_assert(offsetof(_source_frame, full_range) == 180, "full_range");
static_assert(offsetof(_source_frame, color_range_min) == 184, "color_range_min");
static_assert(offsetof(_source_frame, color_range_max) == 196, "color_range_max");
static_assert(offsetof(_source_frame, flip) == 208, "flip");
static_assert(offsetof(_source_frame, reserved_value) == 216, "reserved_value");
static_assert(offsetof(_source_frame, reserved_flag) == 224, "reserved_flag");

extern "C" {
typedef void (*output_frame_func_t)(obs_source_t* source, const _source_frame* frame);
}

// Sets the capture engine's output function; null switches pushing off. Read once per frame on
// the RTC engine's video threads.
extern "C" __attribute__((visibility("default"))) void set_output_func(output_frame_func_t func);

// The monotonic clock that stamps each frame, in nanoseconds.
__attribute__((visibility("default"))) uint64_t os_gettime_ns();

// The push takes the RTC engine's frame, so it is declared where the engine's headers are on
// the include path (libcalldeck); the capture engine's side sees only the record.
#if __has_include("IAgoraMediaEngine.h")
#include "IAgoraMediaEngine.h"

// Pushes one I420 frame into the source through the output function, synchronously and without
// copying a pixel: the record points into the engine's planes, valid only during the call.
// A null source, a null frame or no output function drops the frame.
extern "C" __attribute__((visibility("default"))) void push_rtc_frame_to_source(
    obs_source_t* source, agora::media::IVideoFrameObserver::VideoFrame* frame);
#endif
