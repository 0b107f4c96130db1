// Quality, statistics, streaming and data-stream events. Stream URLs reach log lines through
// log_url and the host whole; data-stream bytes are counted, never read past their length, shown
// escaped in the log and handed on unchanged. The statistics events are only logged.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "py_handler.h"
#include "smplog.h"
#include "stream_url.h"

using namespace agora::rtc;

void PyAgoraEventHandler::onLastmileQuality(int quality) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, quality:%d", "onLastmileQuality", quality);
    // One unit makes a one-element tuple, so a callable receives the quality as a single
    // positional int.
    _Deliver("onLastmileQuality", 1, {{"quality", quality}}, "(i)", quality);
}

void PyAgoraEventHandler::onLastmileProbeResult(const LastmileProbeResult& result) {
    // Copied into an int so that the same value fits %d in the log, the named list and the unit i.
    const int state = result.state;
    // These references point into result and spare a copy. They are used within this call, while
    // result is still alive.
    const LastmileProbeOneWayResult& up = result.uplinkReport;
    const LastmileProbeOneWayResult& down = result.downlinkReport;
    SMP_LOG(smplog::SMP_INFO,
            "%s callback, state:%d, uplinkPacketLossRate:%u, uplinkJitter:%u, uplinkAvailableBandwidth:%u, "
            "downlinkPacketLossRate:%u, downlinkJitter:%u, downlinkAvailableBandwidth:%u, rtt:%u",
            "onLastmileProbeResult", state, up.packetLossRate, up.jitter, up.availableBandwidth,
            down.packetLossRate, down.jitter, down.availableBandwidth, result.rtt);
    // The flat order is state, three uplink figures, three downlink figures, then rtt. That is one
    // i followed by seven I, eight values in all. The prefixes in the names keep the two
    // directions apart in the message, while a callable has to rely on position.
    _Deliver("onLastmileProbeResult", 1,
             {{"state", state},
              {"uplinkPacketLossRate", up.packetLossRate},
              {"uplinkJitter", up.jitter},
              {"uplinkAvailableBandwidth", up.availableBandwidth},
              {"downlinkPacketLossRate", down.packetLossRate},
              {"downlinkJitter", down.jitter},
              {"downlinkAvailableBandwidth", down.availableBandwidth},
              {"rtt", result.rtt}},
             "iIIIIIII", state, up.packetLossRate, up.jitter, up.availableBandwidth, down.packetLossRate,
             down.jitter, down.availableBandwidth, result.rtt);
}

// Shares its log helper with onLeaveChannel but writes at debug level, and unlike that event hands
// nothing to the host.
void PyAgoraEventHandler::onRtcStats(const RtcStats& s) {
    log_rtc_stats(smplog::SMP_DEBUG, "onRtcStats", s);
}

void PyAgoraEventHandler::onNetworkQuality(uid_t uid, int txQuality, int rxQuality) {
    SMP_LOG(smplog::SMP_DEBUG, "%s callback, uid:%u, txQuality:%d, rxQuality:%d", "onNetworkQuality", uid,
            txQuality, rxQuality);
    // The format is null, and no values follow it: the figures are handed over in the named list
    // alone. BuildEventArgs reads its format at once, so this null must not be passed to it.
    _Deliver("onNetworkQuality", 2, {{"uid", uid}, {"txQuality", txQuality}, {"rxQuality", rxQuality}}, nullptr);
}

void PyAgoraEventHandler::onLocalVideoStats(const LocalVideoStats& s) {
    // The twelve values after the name have to match the conversions in order and type. The two
    // enumerations are cast to int because %d expects one.
    SMP_LOG(smplog::SMP_DEBUG,
            "%s callback, sentBitrate:%d, sentFrameRate:%d, encoderOutputFrameRate:%d, rendererOutputFrame:%d, "
            "targetBitrate:%d, targetFrameRate:%d, qualityAdaptIndication:%d, encodedBitrate:%d, "
            "encodedFrameWidth:%d, encodedFrameHeight:%d, encodedFrameCount:%d, codecType:%d",
            "onLocalVideoStats", s.sentBitrate, s.sentFrameRate, s.encoderOutputFrameRate, s.rendererOutputFrameRate,
            s.targetBitrate, s.targetFrameRate, int(s.qualityAdaptIndication), s.encodedBitrate,
            s.encodedFrameWidth, s.encodedFrameHeight, s.encodedFrameCount, int(s.codecType));
}

void PyAgoraEventHandler::onRemoteVideoStats(const RemoteVideoStats& s) {
    // The separator before totalFrozenTime is the full-width comma U+FF0C.
    SMP_LOG(smplog::SMP_DEBUG,
            "%s callback, uid:%u, delay:%d, width:%d, height:%d, receivedBitrate:%d, decoderOutputFrameRate:%d, "
            "rendererOutputFrameRate:%d, packetLossRate:%d, rxStreamType:%d\uFF0C totalFrozenTime:%d, "
            "fronzenRate:%d",
            "onRemoteVideoStats", s.uid, s.delay, s.width, s.height, s.receivedBitrate, s.decoderOutputFrameRate,
            s.rendererOutputFrameRate, s.packetLossRate, int(s.rxStreamType), s.totalFrozenTime, s.frozenRate);
}

void PyAgoraEventHandler::onLocalAudioStats(const LocalAudioStats& s) {
    SMP_LOG(smplog::SMP_DEBUG, "%s callback, channels:%d, sample_rate:%d, bitrate:%d", "onLocalAudioStats",
            s.numChannels, s.sentSampleRate, s.sentBitrate);
}

void PyAgoraEventHandler::onRemoteAudioStats(const RemoteAudioStats& s) {
    // Ten values follow the name, the uid first as unsigned. The frozen time and rate come last,
    // as in onRemoteVideoStats.
    SMP_LOG(smplog::SMP_DEBUG,
            "%s callback, uid:%u, quality:%d, networkTransportDelay:%d, jitterBufferDelay:%d, audioLossRate:%d, "
            "channels:%d, rsample_rate:%d, rbitrate:%d, totalFrozenTime:%d, frozenRate:%d",
            "onRemoteAudioStats", s.uid, s.quality, s.networkTransportDelay, s.jitterBufferDelay, s.audioLossRate,
            s.numChannels, s.receivedSampleRate, s.receivedBitrate, s.totalFrozenTime, s.frozenRate);
}

void PyAgoraEventHandler::onStreamMessage(uid_t uid, int streamId, const char* data, size_t length) {
    // A null pointer counts as no bytes.
    const size_t count = data ? length : 0;
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, streamId:%d, data:%s, length:%ld", "onStreamMessage", uid,
            streamId, log_text(data, count).c_str(), static_cast<long>(count));
    // The string is built from pointer and count, so zero bytes inside the data are kept. The null
    // case is split off because the constructor must not be given a null pointer.
    const std::string bytes = data ? std::string(data, count) : std::string();
    // The unit s# reads two arguments, a pointer and a Py_ssize_t, which is why count is cast to
    // exactly that type; k then reads the unsigned long. The length counts bytes, not characters:
    // the two bytes C3 A9 decode to one character while length is 2. Null data gives None with
    // length 0.
    _Deliver("onStreamMessage", 1,
             {{"uid", uid}, {"streamId", streamId}, {"data", bytes}, {"length", static_cast<unsigned long>(count)}},
             "Iis#k", uid, streamId, data, static_cast<Py_ssize_t>(count), static_cast<unsigned long>(count));
}

void PyAgoraEventHandler::onStreamMessageError(uid_t uid, int streamId, int code, int missed, int cached) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, streamId:%d, code:%d, missed:%d, cached:%d",
            "onStreamMessageError", uid, streamId, code, missed, cached);
    // The five values are all numbers, with the uid as the one unsigned unit. Stream 3 of user 7
    // with code 1, 4 missed and 2 cached gives (7, 3, 1, 4, 2).
    _Deliver("onStreamMessageError", 1,
             {{"uid", uid}, {"streamId", streamId}, {"code", code}, {"missed", missed}, {"cached", cached}},
             "Iiiii", uid, streamId, code, missed, cached);
}

void PyAgoraEventHandler::onRtmpStreamingStateChanged(const char* url, RTMP_STREAM_PUBLISH_STATE state,
                                                      RTMP_STREAM_PUBLISH_ERROR errCode) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, url:%s, state:%d, errorCode:%d", "onRtmpStreamingStateChanged",
            log_url(url).c_str(), int(state), int(errCode));
    // The host gets the url as it came, unlike the log line, because a listener may need it to
    // tell streams apart. The number called errorCode in the log is named errCode in the message.
    _Deliver("onRtmpStreamingStateChanged", 1, {{"url", url}, {"state", int(state)}, {"errCode", int(errCode)}},
             "sii", url, int(state), int(errCode));
}

void PyAgoraEventHandler::onStreamPublished(const char* url, int error) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, url:%s, error:%d", "onStreamPublished", log_url(url).c_str(), error);
    // A null url arrives in the tuple as None, with the error still in second place.
    _Deliver("onStreamPublished", 1, {{"url", url}, {"error", error}}, "si", url, error);
}

void PyAgoraEventHandler::onStreamUnpublished(const char* url) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, url:%s", "onStreamUnpublished", log_url(url).c_str());
    // There is no error value here, so the tuple holds the url alone, where onStreamPublished
    // sends two values.
    _Deliver("onStreamUnpublished", 1, {{"url", url}}, "(s)", url);
}

void PyAgoraEventHandler::onTranscodingUpdated() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onTranscodingUpdated");
    _Deliver("onTranscodingUpdated", 1, {}, "()");
}

void PyAgoraEventHandler::onStreamInjectedStatus(const char* url, uid_t uid, int status) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, url:%s, uid:%u, status:%d", "onStreamInjectedStatus",
            log_url(url).c_str(), uid, status);
    // The url leads and the uid is second, unlike the events above that begin with the uid. A
    // callable that reads by position has to allow for that.
    _Deliver("onStreamInjectedStatus", 1, {{"url", url}, {"uid", uid}, {"status", status}}, "sIi", url, uid, status);
}
