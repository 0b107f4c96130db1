// The audio events: each writes its log line, then hands its values on through the event recipe.
// Flags reach a Python callable as 0 or 1 and an event message as true or false.
#include <cstring>
#include <string>

#include "py_handler.h"
#include "smplog.h"

namespace {

// The speakers of one volume indication as [{"uid":1,"vol":2}, {"uid":3,"vol":4}].
std::string speaker_list(const agora::rtc::AudioVolumeInfo* speakers, unsigned int count) {
    // A null array or a count of zero skips the loop and gives "[]". The separator goes in before
    // each entry except the first, so none trails. Both fields are numbers, so the only quotation
    // marks in the list are those of the fixed labels.
    std::string list = "[";
    for (unsigned int i = 0; speakers && i < count; ++i) {
        if (i > 0) {
            list += ", ";
        }
        list += "{\"uid\":" + std::to_string(speakers[i].uid) +
                ",\"vol\":" + std::to_string(speakers[i].volume) + "}";
    }
    list += "]";
    return list;
}

// The list with a backslash before each quotation mark: the list as the body of a JSON string,
// since it holds no backslash or control character of its own.
std::string escaped_quotes(const std::string& list) {
    std::string out;
    // Twice the length is the upper bound, met if each character were a quotation mark, so the
    // appends below need no further allocation. For example, {"uid":1 has two marks and grows from
    // 8 to 10 characters.
    out.reserve(list.size() * 2);
    for (char c : list) {
        if (c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

void PyAgoraEventHandler::onAudioQuality(agora::rtc::uid_t uid, int quality, unsigned short delay,
                                         unsigned short lost) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, quality:%d, delay:%u, lost:%u", "onAudioQuality", uid,
            quality, static_cast<unsigned int>(delay), static_cast<unsigned int>(lost));
    // The two shorts are promoted to int on their way through the variadic arguments, and that int
    // is what the unit H reads before narrowing it: a delay of 65535 arrives as 65535. The tuple
    // is (uid, quality, delay, lost), in the order of the named list.
    _Deliver("onAudioQuality", 1,
             {{"uid", uid},
              {"quality", quality},
              {"delay", static_cast<int>(delay)},
              {"lost", static_cast<int>(lost)}},
             "IiHH", uid, quality, delay, lost);
}

void PyAgoraEventHandler::onLocalAudioStateChanged(agora::rtc::LOCAL_AUDIO_STREAM_STATE state,
                                                   agora::rtc::LOCAL_AUDIO_STREAM_ERROR error) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, state:%d, error:%d", "onLocalAudioStateChanged", state, error);
    // The enumerations are cast because the unit i reads an int. A variadic call does not check
    // its arguments, so a new value needs its unit letter added at the same position in the
    // format.
    _Deliver("onLocalAudioStateChanged", 1,
             {{"state", static_cast<int>(state)}, {"error", static_cast<int>(error)}}, "ii",
             static_cast<int>(state), static_cast<int>(error));
}

void PyAgoraEventHandler::onRemoteAudioStateChanged(agora::rtc::uid_t uid,
                                                    agora::rtc::REMOTE_AUDIO_STATE state,
                                                    agora::rtc::REMOTE_AUDIO_STATE_REASON reason,
                                                    int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, state:%d, reason:%d, elapsed:%d",
            "onRemoteAudioStateChanged", uid, state, reason, elapsed);
    _Deliver("onRemoteAudioStateChanged", 1,
             {{"uid", uid},
              {"state", static_cast<int>(state)},
              {"reason", static_cast<int>(reason)},
              {"elapsed", elapsed}},
             "Iiii", uid, static_cast<int>(state), static_cast<int>(reason), elapsed);
}

// Builds the speaker list once and uses it in two forms. One speaker with uid 1 and volume 2 gives
// [{"uid":1,"vol":2}] for the named list, and [{\"uid\":1,\"vol\":2}] for the log line and the
// Python callable. The callable thus gets one string, backslashes included, and not a Python list.
void PyAgoraEventHandler::onAudioVolumeIndication(const agora::rtc::AudioVolumeInfo* speakers,
                                                  unsigned int speakerNumber, int totalVolume) {
    const std::string list = speaker_list(speakers, speakerNumber);
    // Held in a local because the recipe takes a bare pointer into it, which has to stay valid
    // until _Deliver returns.
    const std::string escaped = escaped_quotes(list);
    SMP_LOG(smplog::SMP_DEBUG, "%s(%s), [%d]", "onAudioVolumeIndication", escaped.c_str(), totalVolume);
    // The message builder escapes the list itself, so the message carries the same escaped text.
    _Deliver("onAudioVolumeIndication", 1, {{"speakers", list}, {"totalVolume", totalVolume}}, "si",
             escaped.c_str(), totalVolume);
}

void PyAgoraEventHandler::onActiveSpeaker(agora::rtc::uid_t uid) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u", "onActiveSpeaker", uid);
    // BuildEventArgs skips the parentheses, so "(I)" and "I" build the same one-element tuple: uid
    // 7 gives (7,).
    _Deliver("onActiveSpeaker", 1, {{"uid", uid}}, "(I)", uid);
}

void PyAgoraEventHandler::onUserMuteAudio(agora::rtc::uid_t uid, bool muted) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, muted:%d", "onUserMuteAudio", uid, muted);
    _Deliver("onUserMuteAudio", 1, {{"uid", uid}, {"muted", muted}}, "Ii", uid, static_cast<int>(muted));
}

void PyAgoraEventHandler::onAudioDeviceStateChanged(const char* deviceId, int deviceType, int deviceState) {
    // strlen must not be given a null pointer, so a null id is passed on with length 0.
    SMP_LOG(smplog::SMP_INFO, "%s callback, deviceId:%s, deviceType:%d, deviceState:%d",
            "onAudioDeviceStateChanged", log_text(deviceId, deviceId ? std::strlen(deviceId) : 0).c_str(), deviceType,
            deviceState);
    // In the tuple a null deviceId becomes None, so a callable has to expect either a string or
    // None in the first place.
    _Deliver("onAudioDeviceStateChanged", 1,
             {{"deviceId", deviceId}, {"deviceType", deviceType}, {"deviceState", deviceState}}, "sii",
             deviceId, deviceType, deviceState);
}

void PyAgoraEventHandler::onAudioDeviceVolumeChanged(agora::rtc::MEDIA_DEVICE_TYPE deviceType, int volume,
                                                     bool muted) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, deviceType:%d, vol:%d, muted:%d", "onAudioDeviceVolumeChanged",
            deviceType, volume, muted);
    // The flag is a bool in the named list and an int in the recipe. Device type 1 at volume 80
    // while muted gives the tuple (1, 80, 1).
    _Deliver("onAudioDeviceVolumeChanged", 1,
             {{"deviceType", static_cast<int>(deviceType)}, {"volume", volume}, {"muted", muted}}, "iii",
             static_cast<int>(deviceType), volume, static_cast<int>(muted));
}

void PyAgoraEventHandler::onAudioMixingFinished() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onAudioMixingFinished");
    // A format without value units counts to zero and yields the empty tuple, not null, so the
    // event still has a valid argument tuple.
    _Deliver("onAudioMixingFinished", 1, {}, "()");
}

void PyAgoraEventHandler::onAudioMixingStateChanged(agora::rtc::AUDIO_MIXING_STATE_TYPE state,
                                                    agora::rtc::AUDIO_MIXING_ERROR_TYPE errorCode) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, state:%d, errorCode:%d", "onAudioMixingStateChanged", state,
            errorCode);
    _Deliver("onAudioMixingStateChanged", 1,
             {{"state", static_cast<int>(state)}, {"errorCode", static_cast<int>(errorCode)}}, "ii",
             static_cast<int>(state), static_cast<int>(errorCode));
}

// Neither this event nor onRemoteAudioMixingEnd carries a value, so a listener tells the two apart
// by the event name alone.
void PyAgoraEventHandler::onRemoteAudioMixingBegin() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onRemoteAudioMixingBegin");
    _Deliver("onRemoteAudioMixingBegin", 1, {}, "()");
}

void PyAgoraEventHandler::onRemoteAudioMixingEnd() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onRemoteAudioMixingEnd");
    _Deliver("onRemoteAudioMixingEnd", 1, {}, "()");
}

void PyAgoraEventHandler::onAudioEffectFinished(int soundId) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, soundId:%d", "onAudioEffectFinished", soundId);
    _Deliver("onAudioEffectFinished", 1, {{"soundId", soundId}}, "(i)", soundId);
}

void PyAgoraEventHandler::onFirstRemoteAudioDecoded(agora::rtc::uid_t uid, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, elapsed:%d", "onFirstRemoteAudioDecoded", uid, elapsed);
    _Deliver("onFirstRemoteAudioDecoded", 1, {{"uid", uid}, {"elapsed", elapsed}}, "Ii", uid, elapsed);
}

void PyAgoraEventHandler::onFirstLocalAudioFrame(int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, elapsed:%u", "onFirstLocalAudioFrame",
            static_cast<unsigned int>(elapsed));
    // The second argument is 2 here and in onFirstRemoteAudioFrame, while the other events in
    // these audio handlers pass 1. Check it when copying one handler to make another.
    _Deliver("onFirstLocalAudioFrame", 2, {{"elapsed", elapsed}}, "(i)", elapsed);
}

void PyAgoraEventHandler::onFirstRemoteAudioFrame(agora::rtc::uid_t uid, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, elapsed:%d", "onFirstRemoteAudioFrame", uid, elapsed);
    _Deliver("onFirstRemoteAudioFrame", 2, {{"uid", uid}, {"elapsed", elapsed}}, "Ii", uid, elapsed);
}

void PyAgoraEventHandler::onLocalPublishFallbackToAudioOnly(bool isFallbackOrRecover) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, isFallbackOrRecover:%d", "onLocalPublishFallbackToAudioOnly",
            isFallbackOrRecover);
    _Deliver("onLocalPublishFallbackToAudioOnly", 1, {{"isFallbackOrRecover", isFallbackOrRecover}}, "(i)",
             static_cast<int>(isFallbackOrRecover));
}

void PyAgoraEventHandler::onRemoteSubscribeFallbackToAudioOnly(agora::rtc::uid_t uid,
                                                               bool isFallbackOrRecover) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, isFallbackOrRecover:%d",
            "onRemoteSubscribeFallbackToAudioOnly", uid, isFallbackOrRecover);
    // The uid comes first and the flag second, so user 7 with the flag set gives (7, 1). The local
    // counterpart above has no uid and sends the flag alone.
    _Deliver("onRemoteSubscribeFallbackToAudioOnly", 1,
             {{"uid", uid}, {"isFallbackOrRecover", isFallbackOrRecover}}, "Ii", uid,
             static_cast<int>(isFallbackOrRecover));
}
