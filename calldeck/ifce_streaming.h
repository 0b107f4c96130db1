// The exports of the streaming family: one row per C function (see ifce.h for the row's form).
#pragma once

#include "ifce.h"

// Lets a C host publish to stream URLs, inject a stream and set the transcoding layout, with int
// results and -1 after an exception. The long rows are positional and made mostly of ints, so two
// swapped neighbours still compile. The video settings also differ in order: the inject row takes
// GOP, frame rate, bitrate, while the transcoding row takes bitrate, frame rate, low latency, GOP.
// Only the sample rates and the codec profile are cast to engine enumerations.
#define CALLDECK_EXPORTS_STREAMING(X)                                                                      \
    X(int, agora_add_inject_stream_url,                                                                    \
      (const char* url, int width, int height, int videoGop, int videoFramerate, int videoBitrate,         \
       int audioSampleRate, int audioBitrate, int audioChannels),                                          \
      app.AddInjectStreamUrl(url, width, height, videoGop, videoFramerate, videoBitrate,                   \
                             agora::rtc::AUDIO_SAMPLE_RATE_TYPE(audioSampleRate), audioBitrate, audioChannels)) \
    X(int, agora_remove_inject_stream_url, (const char* url), app.RemoveInjectStreamUrl(url))             \
    X(int, agora_set_live_transcoding,                                                                     \
      (int width, int height, int videoBitrate, int videoFramerate, bool lowLatency, int videoGop,         \
       int videoCodecProfile, unsigned int backgroundColor, unsigned int userCount, unsigned int uid,      \
       int userX, int userY, int userWidth, int userHeight, int userZOrder, double userAlpha,              \
       int userAudioChannel, const char* transcodingExtraInfo, const char* watermarkUrl, int watermarkX,   \
       int watermarkY, int watermarkWidth, int watermarkHeight, int audioSampleRate, int audioBitrate,     \
       int audioChannels),                                                                                 \
      app.SetLiveTranscoding(width, height, videoBitrate, videoFramerate, lowLatency, videoGop,            \
                             agora::rtc::VIDEO_CODEC_PROFILE_TYPE(videoCodecProfile), backgroundColor,     \
                             userCount, uid, userX, userY, userWidth, userHeight, userZOrder, userAlpha,   \
                             userAudioChannel, transcodingExtraInfo, watermarkUrl, watermarkX, watermarkY, \
                             watermarkWidth, watermarkHeight,                                              \
                             agora::rtc::AUDIO_SAMPLE_RATE_TYPE(audioSampleRate), audioBitrate, audioChannels)) \
    X(int, agora_add_publish_stream_url, (const char* url, bool transcodingEnabled),                      \
      app.AddPublishStreamUrl(url, transcodingEnabled))                                                    \
    X(int, agora_remove_publish_stream_url, (const char* url), app.RemovePublishStreamUrl(url))

extern "C" {
// Changing a row changes the prototype here and the definition together, but a host that was built
// against the old parameter list must be rebuilt too: a C name carries no parameter types, so the
// linker cannot notice the difference.
CALLDECK_EXPORTS_STREAMING(CALLDECK_DECLARE_EXPORT)
}
