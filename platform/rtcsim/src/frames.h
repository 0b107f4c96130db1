// The I420 frames that the simulated camera and remote users deliver.
#pragma once

#include <cstdint>
#include <vector>

#include "IAgoraMediaEngine.h"

namespace rtcsim {

// A frame with planes of its own (strides width, (width+1)/2, (width+1)/2), reused from frame
// to frame of one source.
class TestFrame {
public:
    using VideoFrame = agora::media::IVideoFrameObserver::VideoFrame;

    // Draws frame number n of the moving test pattern of the source seed.
    void draw(int width, int height, int rotation, unsigned int seed, unsigned int n);
    VideoFrame& frame() { return frame_; }
    uint32_t checksum() const;

private:
    std::vector<uint8_t> data_;
    VideoFrame frame_;
};

}  // namespace rtcsim
