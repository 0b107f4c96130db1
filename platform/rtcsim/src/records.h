// The engine's records field by field, and their conversion to and from JSON: to JSON for the
// journal (records as objects keyed by field name), from JSON for events fired by tests.
#pragma once

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "IAgoraRtcEngine.h"
#include "simkit.h"

namespace rtcsim {

using simkit::Json;
namespace rtc = agora::rtc;

// A field that points to one record, or to count records.
template <class R>
struct RecordPtr {
    // May be null; encode() then writes JSON null instead of following it.
    const R* p;
};
template <class R>
struct RecordArray {
    // First of count records that lie one after another. Null encodes as JSON null whatever count
    // says, while a valid pointer with count 0 encodes as an empty array.
    const R* p;
    // Has to match the storage behind p, since encode() reads p[0] to p[count - 1] with no other
    // bound.
    unsigned int count;
};

// describe(v, record) calls v(name, field) for every field in the record's order.
template <class V> void describe(V& v, rtc::RtcEngineContext& r) {
    // The order of these calls is the key order in the journal, because Json keeps insertion
    // order, and the names are the keys that decode() looks up. Renaming or moving a field here
    // therefore changes the journal text. The handler goes through as a bare pointer, so it shows
    // up as an address.
    v("eventHandler", r.eventHandler); v("appId", r.appId); v("context", r.context);
}
template <class V> void describe(V& v, rtc::VideoCanvas& r) {
    v("view", r.view); v("renderMode", r.renderMode); v("uid", r.uid); v("priv", r.priv);
}
template <class V> void describe(V& v, rtc::RtcImage& r) {
    v("url", r.url); v("x", r.x); v("y", r.y); v("width", r.width); v("height", r.height);
}
template <class V> void describe(V& v, rtc::Rect& r) {
    // Rect is described by its edges and Rectangle below by corner and size. The two share no key,
    // so decode() refuses a Rect object such as {"top":0,"left":0,"bottom":9,"right":9} for a
    // Rectangle: it finds 0 known fields out of 4.
    v("top", r.top); v("left", r.left); v("bottom", r.bottom); v("right", r.right);
}
template <class V> void describe(V& v, rtc::Rectangle& r) {
    v("x", r.x); v("y", r.y); v("width", r.width); v("height", r.height);
}
template <class V> void describe(V& v, rtc::VideoDimensions& r) {
    v("width", r.width); v("height", r.height);
}
template <class V> void describe(V& v, rtc::ScreenCaptureParameters& r) {
    // dimensions is a record itself, so it recurses into the VideoDimensions overload and comes
    // out nested, as in {"dimensions":{"width":640,"height":360},"frameRate":15,...}.
    v("dimensions", r.dimensions); v("frameRate", r.frameRate); v("bitrate", r.bitrate);
    v("captureMouseCursor", r.captureMouseCursor);
}
template <class V> void describe(V& v, rtc::VideoEncoderConfiguration& r) {
    v("dimensions", r.dimensions); v("frameRate", r.frameRate); v("minFrameRate", r.minFrameRate);
    v("bitrate", r.bitrate); v("minBitrate", r.minBitrate); v("orientationMode", r.orientationMode);
    v("degradationPreference", r.degradationPreference);
}
template <class V> void describe(V& v, rtc::CameraCapturerConfiguration& r) {
    v("preference", r.preference);
}
template <class V> void describe(V& v, rtc::LastmileProbeConfig& r) {
    v("probeUplink", r.probeUplink); v("probeDownlink", r.probeDownlink);
    v("expectedUplinkBitrate", r.expectedUplinkBitrate); v("expectedDownlinkBitrate", r.expectedDownlinkBitrate);
}
template <class V> void describe(V& v, rtc::UserInfo& r) {
    v("uid", r.uid); v("userAccount", r.userAccount);
}
template <class V> void describe(V& v, rtc::InjectStreamConfig& r) {
    v("width", r.width); v("height", r.height); v("videoGop", r.videoGop); v("videoFramerate", r.videoFramerate);
    v("videoBitrate", r.videoBitrate); v("audioSampleRate", r.audioSampleRate); v("audioBitrate", r.audioBitrate);
    v("audioChannels", r.audioChannels);
}
template <class V> void describe(V& v, rtc::TranscodingUser& r) {
    v("uid", r.uid); v("x", r.x); v("y", r.y); v("width", r.width); v("height", r.height); v("zOrder", r.zOrder);
    v("alpha", r.alpha); v("audioChannel", r.audioChannel);
}
template <class V> void describe(V& v, rtc::LiveTranscoding& r) {
    // The record holds bare pointers here, which encode() would print as addresses. Wrapping them
    // makes it follow them and write the users and images themselves. The wrappers are named
    // locals because a visitor may take its field by non-const reference, which a temporary cannot
    // bind to.
    RecordArray<rtc::TranscodingUser> users{r.transcodingUsers, r.userCount};
    RecordPtr<rtc::RtcImage> watermark{r.watermark};
    RecordPtr<rtc::RtcImage> backgroundImage{r.backgroundImage};
    v("width", r.width); v("height", r.height); v("videoBitrate", r.videoBitrate);
    v("videoFramerate", r.videoFramerate); v("lowLatency", r.lowLatency); v("videoGop", r.videoGop);
    v("videoCodecProfile", r.videoCodecProfile); v("backgroundColor", r.backgroundColor);
    // userCount is written as a field of its own and also bounds the array after it, so the
    // journal shows the count even when transcodingUsers is null.
    v("userCount", r.userCount); v("transcodingUsers", users); v("transcodingExtraInfo", r.transcodingExtraInfo);
    v("metadata", r.metadata); v("watermark", watermark); v("backgroundImage", backgroundImage);
    v("audioSampleRate", r.audioSampleRate); v("audioBitrate", r.audioBitrate); v("audioChannels", r.audioChannels);
    v("audioCodecProfile", r.audioCodecProfile);
}
template <class V> void describe(V& v, rtc::RtcStats& r) {
    v("duration", r.duration); v("txBytes", r.txBytes); v("rxBytes", r.rxBytes); v("txAudioBytes", r.txAudioBytes);
    v("txVideoBytes", r.txVideoBytes); v("rxAudioBytes", r.rxAudioBytes); v("rxVideoBytes", r.rxVideoBytes);
    v("txKBitRate", r.txKBitRate); v("rxKBitRate", r.rxKBitRate); v("rxAudioKBitRate", r.rxAudioKBitRate);
    v("txAudioKBitRate", r.txAudioKBitRate); v("rxVideoKBitRate", r.rxVideoKBitRate);
    v("txVideoKBitRate", r.txVideoKBitRate); v("lastmileDelay", r.lastmileDelay);
    v("txPacketLossRate", r.txPacketLossRate); v("rxPacketLossRate", r.rxPacketLossRate);
    v("userCount", r.userCount); v("cpuAppUsage", r.cpuAppUsage); v("cpuTotalUsage", r.cpuTotalUsage);
}
template <class V> void describe(V& v, rtc::LocalVideoStats& r) {
    v("sentBitrate", r.sentBitrate); v("sentFrameRate", r.sentFrameRate);
    v("encoderOutputFrameRate", r.encoderOutputFrameRate); v("rendererOutputFrameRate", r.rendererOutputFrameRate);
    v("targetBitrate", r.targetBitrate); v("targetFrameRate", r.targetFrameRate);
    v("qualityAdaptIndication", r.qualityAdaptIndication); v("encodedBitrate", r.encodedBitrate);
    v("encodedFrameWidth", r.encodedFrameWidth); v("encodedFrameHeight", r.encodedFrameHeight);
    v("encodedFrameCount", r.encodedFrameCount); v("codecType", r.codecType);
}
template <class V> void describe(V& v, rtc::RemoteVideoStats& r) {
    v("uid", r.uid); v("delay", r.delay); v("width", r.width); v("height", r.height);
    v("receivedBitrate", r.receivedBitrate); v("decoderOutputFrameRate", r.decoderOutputFrameRate);
    v("rendererOutputFrameRate", r.rendererOutputFrameRate); v("packetLossRate", r.packetLossRate);
    v("rxStreamType", r.rxStreamType); v("totalFrozenTime", r.totalFrozenTime); v("frozenRate", r.frozenRate);
}
template <class V> void describe(V& v, rtc::LocalAudioStats& r) {
    v("numChannels", r.numChannels); v("sentSampleRate", r.sentSampleRate); v("sentBitrate", r.sentBitrate);
}
template <class V> void describe(V& v, rtc::RemoteAudioStats& r) {
    v("uid", r.uid); v("quality", r.quality); v("networkTransportDelay", r.networkTransportDelay);
    v("jitterBufferDelay", r.jitterBufferDelay); v("audioLossRate", r.audioLossRate); v("numChannels", r.numChannels);
    v("receivedSampleRate", r.receivedSampleRate); v("receivedBitrate", r.receivedBitrate);
    v("totalFrozenTime", r.totalFrozenTime); v("frozenRate", r.frozenRate);
}
template <class V> void describe(V& v, rtc::LastmileProbeOneWayResult& r) {
    v("packetLossRate", r.packetLossRate); v("jitter", r.jitter); v("availableBandwidth", r.availableBandwidth);
}
template <class V> void describe(V& v, rtc::LastmileProbeResult& r) {
    // Both reports use the LastmileProbeOneWayResult overload. When decoding, the rules for
    // missing and unknown fields apply inside each of them separately.
    v("state", r.state); v("uplinkReport", r.uplinkReport); v("downlinkReport", r.downlinkReport); v("rtt", r.rtt);
}
template <class V> void describe(V& v, rtc::AudioVolumeInfo& r) {
    v("uid", r.uid); v("volume", r.volume);
}

// These traits let the if constexpr chain in encode() recognise the two wrappers. They must be
// tested before its final branch, which would look for a describe() overload that the wrappers do
// not have.
template <class T> struct IsRecordPtr : std::false_type {};
template <class R> struct IsRecordPtr<RecordPtr<R>> : std::true_type {};
template <class T> struct IsRecordArray : std::false_type {};
template <class R> struct IsRecordArray<RecordArray<R>> : std::true_type {};
// False for every T, but dependent on T, so a static_assert on it fires only when the branch
// holding it is instantiated. A plain false could be rejected as soon as the template is read.
template <class T> struct Unsupported : std::false_type {};

// Bytes as a JSON string when they are UTF-8, else as {"hex": "..."}; null for a null pointer.
Json bytes_json(const char* data, size_t length);

// A value as the journal writes it: texts as bytes_json gives them, integers in decimal,
// switches as true/false, records as objects, other pointers as unsigned decimal addresses.
template <class T>
Json encode(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        // The enumerator goes out as its number, so a value without a named enumerator is still
        // written.
        return Json(static_cast<long long>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        // Has to come before the general pointer branch, which would write the address instead of
        // the text. The text must be zero-terminated because strlen finds its end.
        return value ? bytes_json(value, std::strlen(value)) : Json(nullptr);
    } else if constexpr (std::is_array_v<T>) {
        // strnlen stops at the array's end, so an array filled to the last byte needs no
        // terminator: a char[4] holding a, b, c, d gives "abcd".
        return Json(std::string(value, strnlen(value, sizeof value)));
    } else if constexpr (std::is_pointer_v<T>) {
        return simkit::address(value);
    } else if constexpr (IsRecordPtr<T>::value) {
        return value.p ? encode(*value.p) : Json(nullptr);
    } else if constexpr (IsRecordArray<T>::value) {
        // Null is kept apart from an empty list: null here, [] for a count of 0.
        if (!value.p) return Json(nullptr);
        Json items = Json::array();
        for (unsigned int i = 0; i < value.count; ++i) items.push_back(encode(value.p[i]));
        return items;
    } else {
        Json object = Json::object();
        // The visitor recurses through encode() for each field, so nested records and wrapped
        // pointers need no extra code. Adding a field to describe() is enough to get it into the
        // journal.
        auto put = [&object](const char* name, const auto& field) { object[name] = encode(field); };
        // describe() lists the fields of a mutable record; encoding only reads them.
        describe(put, const_cast<T&>(value));
        return object;
    }
}

// The value out for JSON j (of a test's event arguments); false when j does not fit the type.
// Records are objects keyed by field name: a missing field stays as it is, an unknown one is
// refused.
template <class T>
bool decode(const Json& j, T& out) {
    // bool is tested before the integral branch because it is an integral type too, and that
    // branch would refuse JSON true and false.
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        // The numbers 0 and 1 also pass as switches. 2, -1 and the string "1" are refused.
        if (j.is_number_unsigned() && j.get<unsigned long long>() <= 1) {
            out = j.get<unsigned long long>() == 1;
            return true;
        }
        return false;
    } else if constexpr (std::is_enum_v<T>) {
        // Goes through int, so the number has to fit an int, but it is not compared with the
        // enumerators: 99 is stored even if no enumerator has that value.
        int raw = 0;
        if (!decode(j, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // The unsigned case comes first because is_number_integer() is true for unsigned numbers
        // as well. The parser stores numbers without a minus sign as unsigned, so they take this
        // path.
        if (j.is_number_unsigned()) {
            unsigned long long v = j.get<unsigned long long>();
            // Compared in the widest unsigned type before narrowing, so a number too large is
            // refused instead of wrapping: for an int, 2147483647 passes and 2147483648 does not.
            if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_integer()) {
            long long v = j.get<long long>();
            // Parsed numbers that get here are negative, so an unsigned target refuses them
            // outright, and a signed one checks its lower bound: -2147483649 does not fit an int.
            if (!std::is_signed_v<T> || v < static_cast<long long>(std::numeric_limits<T>::min())) return false;
            out = static_cast<T>(v);
            return true;
        }
        // Fractional numbers end here, and so does 1.0, which JSON holds as a floating-point
        // number.
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Integers are accepted too, so a test may write 1 for 1.0.
        if (!j.is_number()) return false;
        out = j.get<T>();
        return true;
    } else if constexpr (std::is_array_v<T>) {
        if (!j.is_string()) return false;
        const std::string& s = j.get_ref<const std::string&>();
        // Longer text is cut to leave room for the terminator and still counts as a fit: "abcdef"
        // into a char[4] stores "abc" and gives true. Bytes after the terminator keep their old
        // content.
        size_t n = std::min(s.size(), sizeof out - 1);
        std::memcpy(out, s.data(), n);
        out[n] = '\0';
        return true;
    } else if constexpr (std::is_class_v<T>) {
        if (!j.is_object()) return false;
        // A field that does not fit clears ok but does not stop the walk, and fields that did fit
        // are already stored. After false, out may be partly changed, so the caller should not use
        // it.
        bool ok = true;
        size_t known = 0;
        auto take = [&](const char* name, auto& field) {
            auto it = j.find(name);
            if (it == j.end()) return;
            // Counts keys that were found, whether or not their value fits, for the check against
            // unknown names at the end.
            ++known;
            if (!decode(*it, field)) ok = false;
        };
        describe(take, out);
        // Fewer known fields than keys means that the object has a name the record lacks:
        // {"uid":1,"volum":5} for an AudioVolumeInfo gives known 1 against size 2, so false. An
        // empty object passes and changes nothing.
        return ok && known == j.size();
    } else {
        // Pointers land here, const char* among them: the decoded JSON would leave nobody owning
        // the memory they point to. A record with such a field can be encoded but not decoded, and
        // trying to is a compile error.
        static_assert(Unsupported<T>::value, "no JSON form for this type");
        return false;
    }
}

}  // namespace rtcsim
