// The streaming operations: injected streams, live transcoding and publish URLs. URLs reach the
// engine whole and the log through log_url and log_image_url, which show at most scheme and host.
#include <string>

#include "app.h"
#include "smplog.h"
#include "stream_url.h"

using namespace agora::rtc;

// Turns plain arguments into the engine's stream settings and forwards them along with the stream
// URLs. Two functions supply starting values for a transcoding record and a user record. The
// settings for an injected stream are built anew for each call, but SetLiveTranscoding writes into
// members that stay in place afterwards. The transcoding record there points into other members,
// so these must live as long as the record and must not be replaced without setting the pointers
// again.
LiveTranscoding AgoraApp::_InitialTranscoding() {
    LiveTranscoding initial;
    initial.width = 360;
    initial.height = 640;
    initial.videoBitrate = 400;
    initial.videoFramerate = 15;
    initial.lowLatency = false;
    // The value counts frames: at 15 frames a second, 30 frames put a key frame every 2 seconds.
    initial.videoGop = 30;
    initial.videoCodecProfile = VIDEO_CODEC_PROFILE_HIGH;
    initial.backgroundColor = 0;
    // A count of 0 goes with the null user pointer below; a higher count would promise the engine
    // records that are not there.
    initial.userCount = 0;
    initial.transcodingUsers = nullptr;
    initial.transcodingExtraInfo = nullptr;
    initial.metadata = nullptr;
    initial.watermark = nullptr;
    initial.backgroundImage = nullptr;
    initial.audioSampleRate = AUDIO_SAMPLE_RATE_48000;
    initial.audioBitrate = 48;
    initial.audioChannels = 1;
    initial.audioCodecProfile = AUDIO_CODEC_PROFILE_LC_AAC;
    return initial;
}

TranscodingUser AgoraApp::_InitialTranscodingUser() {
    TranscodingUser initial;
    initial.uid = 0;
    initial.x = 0;
    initial.y = 0;
    initial.width = 0;
    initial.height = 0;
    initial.zOrder = 0;
    // 1.0 is fully opaque. Since width and height start at 0, the record describes no visible area
    // until real values are filled in.
    initial.alpha = 1.0;
    initial.audioChannel = 0;
    return initial;
}

int AgoraApp::AddInjectStreamUrl(const char* url, int width, int height, int videoGop, int videoFramerate,
                                 int videoBitrate, AUDIO_SAMPLE_RATE_TYPE audioSampleRate, int audioBitrate,
                                 int audioChannels) {
    // This record is local and the lambda refers to it, so it has to stay alive until _Op returns.
    InjectStreamConfig config;
    config.width = width;
    config.height = height;
    config.videoGop = videoGop;
    config.videoFramerate = videoFramerate;
    config.videoBitrate = videoBitrate;
    config.audioSampleRate = audioSampleRate;
    config.audioBitrate = audioBitrate;
    config.audioChannels = audioChannels;
    return _Op([&] { return engine->addInjectStreamUrl(url, config); },
               "%s Args:[url:%s], [w:%d], [h:%d], [gop:%d], [vFrameRate:%d], [vBitrate:%d], [aSampleRate:%d], "
               "[aBitrate:%d], [aChannels:%d]",
               "AddInjectStreamUrl", log_url(url).c_str(), width, height, videoGop, videoFramerate, videoBitrate,
               audioSampleRate, audioBitrate, audioChannels);
}

int AgoraApp::RemoveInjectStreamUrl(const char* url) {
    return _Op([&] { return engine->removeInjectStreamUrl(url); }, "%s Args:%s", "RemoveInjectStreamUrl",
               log_url(url).c_str());
}

// The members are overwritten before the engine is called and are not restored if it refuses, so
// after a failure they hold the refused values. Nothing here takes a lock, so two calls must not
// overlap.
int AgoraApp::SetLiveTranscoding(int width, int height, int videoBitrate, int videoFramerate, bool lowLatency,
                                 int videoGop, VIDEO_CODEC_PROFILE_TYPE videoCodecProfile,
                                 unsigned int backgroundColor, unsigned int userCount, unsigned int userId,
                                 int userX, int userY, int userWidth, int userHeight, int userZOrder,
                                 double userAlpha, int userAudioChannel, const char* transcodingExtraInfo,
                                 const char* watermarkImageUrl, int watermarkX, int watermarkY, int watermarkWidth,
                                 int watermarkHeight, AUDIO_SAMPLE_RATE_TYPE audioSampleRate, int audioBitrate,
                                 int audioChannels) {
    transcoding.width = width;
    transcoding.height = height;
    transcoding.videoBitrate = videoBitrate;
    transcoding.videoFramerate = videoFramerate;
    transcoding.lowLatency = lowLatency;
    transcoding.videoGop = videoGop;
    transcoding.videoCodecProfile = videoCodecProfile;
    transcoding.backgroundColor = backgroundColor;
    // The settings hold one user record.
    transcoding.userCount = userCount > 1 ? 1 : userCount;
    transcodingUser.uid = userId;
    transcodingUser.x = userX;
    transcodingUser.y = userY;
    transcodingUser.width = userWidth;
    transcodingUser.height = userHeight;
    transcodingUser.zOrder = userZOrder;
    transcodingUser.alpha = userAlpha;
    transcodingUser.audioChannel = userAudioChannel;
    // The pointer is set even when the count is 0; the count, not the pointer, tells the engine
    // how many records to read.
    transcoding.transcodingUsers = &transcodingUser;
    // The text is copied into a member because the transcoding record keeps a bare pointer to it
    // after this call, when the caller's string may be gone. Null becomes an empty string, which
    // std::string could not be given directly.
    extraInfo = transcodingExtraInfo ? transcodingExtraInfo : "";
    // The pointer must be taken after the assignment above, since assigning can move the string's
    // storage. Any later change to extraInfo needs this line again.
    transcoding.transcodingExtraInfo = extraInfo.c_str();
    // The same rule holds here: copy first, then take the pointer for the watermark record.
    watermarkUrl = watermarkImageUrl ? watermarkImageUrl : "";
    watermark.url = watermarkUrl.c_str();
    watermark.x = watermarkX;
    watermark.y = watermarkY;
    watermark.width = watermarkWidth;
    watermark.height = watermarkHeight;
    transcoding.audioSampleRate = audioSampleRate;
    transcoding.audioBitrate = audioBitrate;
    transcoding.audioChannels = audioChannels;
    // The log line prints the caller's userCount, not the capped one: for 3, it shows
    // uiUserCount:3 while the engine gets 1. The two texts are logged from the member copies,
    // which are not null even if the arguments were.
    return _Op([&] { return engine->setLiveTranscoding(transcoding); },
               "%s Args:[iWidth:%d], [iHeight:%d], [iVideoBitrate:%d], [iVideoFrameRate:%d], [bLowLatency:%d], "
               "[iVideoGop:%d], [videoCodecProfile:%d], [uiBackgroundColor:%u], [uiUserCount:%u], [uid:%u], "
               "[iUserX:%d], [iUserY:%d], [iUserWidth:%d], [iUserHeight:%d], [iUserZOrder:%d], [dUserAlpha:%f], "
               "[iUserAudioChannel:%d], [pcszTranscodingExtraInfo:%s], [pcszWatermarkUrl:%s], [iWatermarkX:%d], "
               "[iWatermarkY:%d], [iWatermarkW:%d], [iWatermarkH:%d], [audioSampleRate:%d], [iAudioBitrate:%d], "
               "[iAudioChannels:%d]",
               "SetLiveTranscoding", width, height, videoBitrate, videoFramerate, lowLatency, videoGop,
               videoCodecProfile, backgroundColor, userCount, userId, userX, userY, userWidth, userHeight,
               userZOrder, userAlpha, userAudioChannel, log_text(extraInfo.c_str()).c_str(),
               log_image_url(watermarkUrl.c_str()).c_str(), watermarkX,
               watermarkY, watermarkWidth, watermarkHeight, audioSampleRate, audioBitrate, audioChannels);
}

// The flag is passed on by itself; this method neither checks nor sends the settings that
// SetLiveTranscoding filled in.
int AgoraApp::AddPublishStreamUrl(const char* url, bool transcodingEnabled) {
    return _Op([&] { return engine->addPublishStreamUrl(url, transcodingEnabled); },
               "%s Args:[url:%s], [bTranscodingEnabled:%d]", "AddPublishStreamUrl", log_url(url).c_str(),
               transcodingEnabled);
}

// No list of published URLs is kept here, so one that was not added before still goes to the
// engine, which decides how to answer.
int AgoraApp::RemovePublishStreamUrl(const char* url) {
    return _Op([&] { return engine->removePublishStreamUrl(url); }, "%s Args:%s", "RemovePublishStreamUrl",
               log_url(url).c_str());
}
