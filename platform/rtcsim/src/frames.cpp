/*
 * Draws a moving I420 test picture into one buffer and computes a checksum over its planes. draw
 * must run before checksum, which reads the planes through the pointers that draw stores in the
 * frame. The picture depends only on size, seed and frame number, so the same inputs give the same
 * pixels, while the render time comes from the clock.
 */
#include "frames.h"

#include <chrono>

#include "simkit.h"

namespace rtcsim {

void TestFrame::draw(int width, int height, int rotation, unsigned int seed, unsigned int n) {
    // Rounded up so that an odd last column or row still has chroma: a width of 5 gives 3.
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const size_t lumaSize = static_cast<size_t>(width) * height;
    const size_t chromaSize = static_cast<size_t>(chromaWidth) * chromaHeight;
    // Keeps the allocation while the size stays the same. Growing may move the data, so the plane
    // pointers are taken only afterwards, and those from an earlier draw become invalid.
    data_.resize(lumaSize + 2 * chromaSize);
    uint8_t* y = data_.data();
    uint8_t* u = y + lumaSize;
    uint8_t* v = u + chromaSize;

    // A diagonal ramp drifting with the frame number and a bright box moving across it.
    const int boxSize = width / 4 > 0 ? width / 4 : 1;
    // Moves the box 8 pixels per frame and wraps at the right edge: with width 640, frame 100 puts
    // it at 800 % 640 = 160. The width must not be 0.
    const int boxX = static_cast<int>((n * 8u) % static_cast<unsigned int>(width));
    const int boxY = height / 3;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = y + static_cast<size_t>(row) * width;
        const bool boxRow = row >= boxY && row < boxY + boxSize;
        for (int col = 0; col < width; ++col) {
            const bool inBox = boxRow && col >= boxX && col < boxX + boxSize;
            // The ramp stays within 16 to 215, so the box at 235 always stands out.
            line[col] = inBox ? 235 : static_cast<uint8_t>(16 + ((col + row + 3 * n) % 200));
        }
    }
    for (int row = 0; row < chromaHeight; ++row) {
        for (int col = 0; col < chromaWidth; ++col) {
            const size_t at = static_cast<size_t>(row) * chromaWidth + col;
            // The seed shifts the colours, so sources with different seeds can be told apart;
            // values stay within 64 to 191.
            u[at] = static_cast<uint8_t>(64 + ((seed * 37u + col + n) % 128));
            v[at] = static_cast<uint8_t>(64 + ((seed * 11u + row + 2 * n) % 128));
        }
    }

    frame_ = VideoFrame();
    frame_.width = width;
    frame_.height = height;
    frame_.yStride = width;
    frame_.uStride = chromaWidth;
    frame_.vStride = chromaWidth;
    frame_.yBuffer = y;
    frame_.uBuffer = u;
    frame_.vBuffer = v;
    frame_.rotation = rotation;
    frame_.renderTimeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
}

// Reads through the frame's own pointers, strides and size, so changes made by way of frame()
// count in the result.
uint32_t TestFrame::checksum() const {
    const uint8_t* planes[3] = {static_cast<const uint8_t*>(frame_.yBuffer), static_cast<const uint8_t*>(frame_.uBuffer),
                                static_cast<const uint8_t*>(frame_.vBuffer)};
    const int strides[3] = {frame_.yStride, frame_.uStride, frame_.vStride};
    return simkit::i420_checksum(planes, strides, frame_.width, frame_.height);
}

}  // namespace rtcsim
