// The engine's media interface: raw video and audio frames and their observers.
#pragma once

#include <cstdint>

#include "AgoraBase.h"

namespace agora {
namespace media {

class IAudioFrameObserver {
public:
    enum AUDIO_FRAME_TYPE : int {
        FRAME_TYPE_PCM16 = 0,
    };

    // One block of interleaved PCM samples.
    struct AudioFrame {
        AUDIO_FRAME_TYPE type = FRAME_TYPE_PCM16;
        int samples = 0;         // samples per channel in this block
        int bytesPerSample = 0;  // 2 for PCM16
        int channels = 0;
        int samplesPerSec = 0;
        void* buffer = nullptr;
        int64_t renderTimeMs = 0;
    };

    virtual bool onRecordAudioFrame(AudioFrame& audioFrame) = 0;
    virtual bool onPlaybackAudioFrame(AudioFrame& audioFrame) = 0;
    virtual bool onMixedAudioFrame(AudioFrame& audioFrame) = 0;
    virtual bool onPlaybackAudioFrameBeforeMixing(unsigned int uid, AudioFrame& audioFrame) = 0;

protected:
    ~IAudioFrameObserver() = default;
};

// Receives every decoded video frame. The engine owns the frame and its planes; they are valid
// only while the callback runs. The table of this interface holds exactly its two callbacks.
class IVideoFrameObserver {
public:
    enum VIDEO_FRAME_TYPE : int {
        FRAME_TYPE_YUV420 = 0,
    };

    // One I420 frame: the Y plane (width x height) and the U and V planes
    // ((width+1)/2 x (height+1)/2), each with its own stride in bytes.
    struct VideoFrame {
        VIDEO_FRAME_TYPE type = FRAME_TYPE_YUV420;
        int width = 0;
        int height = 0;
        int yStride = 0;
        int uStride = 0;
        int vStride = 0;
        void* yBuffer = nullptr;
        void* uBuffer = nullptr;
        void* vBuffer = nullptr;
        int rotation = 0;  // 0, 90, 180 or 270
        int64_t renderTimeMs = 0;
    };

    // A frame of the local camera; the answer tells the engine whether it was used.
    virtual bool onCaptureVideoFrame(VideoFrame& videoFrame) = 0;
    // A decoded frame of the remote user uid.
    virtual bool onRenderVideoFrame(unsigned int uid, VideoFrame& videoFrame) = 0;

protected:
    ~IVideoFrameObserver() = default;
};

class IMediaEngine {
public:
    virtual void release() = 0;
    // Registers the observer of raw video frames; null unregisters it.
    virtual int registerVideoFrameObserver(IVideoFrameObserver* observer) = 0;

protected:
    ~IMediaEngine() = default;
};

}  // namespace media
}  // namespace agora
