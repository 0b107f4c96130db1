// The hand-off of one RTC video frame into a capture source: the capture engine's frame record,
// its output-function type, and the push. libcalldeck and the capture engine stand-in both use
// this one definition of the record.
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
