/*
 * Turns an event name and a JSON array into a callable that invokes one operation of the engine's
 * event handler. make_event finds the name in a table whose rows know the operation's parameter
 * types, and bind_event decodes each array item into a Holder chosen by the parameter's type. The
 * finished Event shares ownership of those holders, so the pointers and references it passes stay
 * valid while it exists. A failure at any step gives an empty Event, and the handler is not
 * called.
 */
#include "events.h"

#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>

namespace rtcsim {

namespace {

using Handler = rtc::IRtcEngineEventHandler;

// Gives 0 to 15 for a digit in either case and -1 for any other character, which parse_hex takes
// as failure.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends one byte for each pair of digits: "4a6F" gives 0x4a and 0x6f. An odd length fails, and
// an empty string succeeds with no bytes. After a bad digit, bytes keeps the pairs already read,
// so use it only on true.
bool parse_hex(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hex_digit(hex[i]);
        int low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

// One decoded argument for a parameter of type P, kept alive until the event has run.
template <class P>
struct Holder {
    // Stops the build when an event has a parameter type that none of the specialisations below
    // covers, such as a pointer to something that is not const.
    static_assert(std::is_arithmetic_v<P> || std::is_enum_v<P>, "a scalar parameter");
    P value{};
    bool load(const Json& j) { return decode(j, value); }
    P get() const { return value; }
};

// A text, or bytes: a JSON string (its UTF-8 bytes), {"hex": "..."} or null.
template <>
struct Holder<const char*> {
    // Owns the characters, because the handler receives only a pointer. It stays as constructed
    // when the argument is null.
    Text text;
    bool load(const Json& j) {
        if (j.is_null()) return true;
        std::string bytes;
        if (j.is_string()) {
            bytes = j.get<std::string>();
        } else if (j.is_object() && j.size() == 1 && j.contains("hex") && j["hex"].is_string()) {
            if (!parse_hex(j["hex"].get<std::string>(), bytes)) return false;
        } else {
            return false;
        }
        // The length is passed explicitly, since bytes given as hex may include zeros.
        text = Text(bytes.data(), bytes.size());
        return true;
    }
    const char* get() const { return text.c_str(); }
};

// For records passed by reference: the decoded copy lives here and the handler gets a reference to
// it.
template <class R>
struct Holder<const R&> {
    R value{};
    bool load(const Json& j) { return decode(j, value); }
    const R& get() const { return value; }
};

// An array of records, or null.
template <class R>
struct Holder<const R*> {
    std::vector<R> items;
    // Tells a JSON null from an empty array, which the vector alone could not: null gives the
    // handler a null pointer, [] a non-null one with no records.
    bool null = true;
    bool load(const Json& j) {
        if (j.is_null()) return true;
        if (!j.is_array()) return false;
        null = false;
        items.reserve(j.size() + 1);  // a non-null pointer also for an empty array
        for (const Json& item : j) {
            R record{};
            // One record that does not decode rejects the whole event, so a handler never sees a
            // shortened array.
            if (!decode(item, record)) return false;
            items.push_back(record);
        }
        return true;
    }
    const R* get() const { return null ? nullptr : items.data(); }
};

template <class... P, size_t... I>
Event bind_event(void (Handler::*op)(P...), const Json& args, std::index_sequence<I...>) {
    // The item count must match exactly; neither missing nor extra arguments are accepted.
    if (!args.is_array() || args.size() != sizeof...(P)) return nullptr;
    // Shared and not held by value, so copies of the Event use the same holders and the addresses
    // handed to the handler do not move.
    auto held = std::make_shared<std::tuple<Holder<P>...>>();
    // Loads from left to right and stops at the first item that does not fit. The closing true
    // makes the expression valid for an operation without parameters.
    if (!(std::get<I>(*held).load(args[I]) && ... && true)) return nullptr;
    return [op, held](Handler* handler) { (handler->*op)(std::get<I>(*held).get()...); };
}

// Deduces the parameter types from the operation and adds the index list that pairs each one with
// its array item.
template <class... P>
Event bind_event(void (Handler::*op)(P...), const Json& args) {
    return bind_event(op, args, std::index_sequence_for<P...>{});
}

// The binder is a plain function pointer, which works because the lambdas in the table capture
// nothing.
struct Row {
    const char* name;
    Event (*bind)(const Json& args);
};

// Takes both the name and the member pointer from one token, so the text a test uses cannot drift
// from the operation called.
#define RTCSIM_EVENT(op) {#op, [](const Json& args) { return bind_event(&Handler::op, args); }}

// One row per operation of the event handler, in its order.
const Row kEvents[] = {
    RTCSIM_EVENT(onWarning),
    RTCSIM_EVENT(onError),
    RTCSIM_EVENT(onJoinChannelSuccess),
    RTCSIM_EVENT(onRejoinChannelSuccess),
    RTCSIM_EVENT(onLeaveChannel),
    RTCSIM_EVENT(onClientRoleChanged),
    RTCSIM_EVENT(onUserJoined),
    RTCSIM_EVENT(onUserOffline),
    RTCSIM_EVENT(onLastmileQuality),
    RTCSIM_EVENT(onLastmileProbeResult),
    RTCSIM_EVENT(onConnectionInterrupted),
    RTCSIM_EVENT(onConnectionLost),
    RTCSIM_EVENT(onConnectionBanned),
    RTCSIM_EVENT(onApiCallExecuted),
    RTCSIM_EVENT(onRequestToken),
    RTCSIM_EVENT(onTokenPrivilegeWillExpire),
    RTCSIM_EVENT(onAudioQuality),
    RTCSIM_EVENT(onRtcStats),
    RTCSIM_EVENT(onNetworkQuality),
    RTCSIM_EVENT(onLocalVideoStats),
    RTCSIM_EVENT(onRemoteVideoStats),
    RTCSIM_EVENT(onLocalAudioStats),
    RTCSIM_EVENT(onRemoteAudioStats),
    RTCSIM_EVENT(onLocalAudioStateChanged),
    RTCSIM_EVENT(onRemoteAudioStateChanged),
    RTCSIM_EVENT(onAudioVolumeIndication),
    RTCSIM_EVENT(onActiveSpeaker),
    RTCSIM_EVENT(onVideoStopped),
    RTCSIM_EVENT(onFirstLocalVideoFrame),
    RTCSIM_EVENT(onFirstRemoteVideoDecoded),
    RTCSIM_EVENT(onFirstRemoteVideoFrame),
    RTCSIM_EVENT(onUserMuteAudio),
    RTCSIM_EVENT(onUserMuteVideo),
    RTCSIM_EVENT(onUserEnableVideo),
    RTCSIM_EVENT(onAudioDeviceStateChanged),
    RTCSIM_EVENT(onAudioDeviceVolumeChanged),
    RTCSIM_EVENT(onCameraReady),
    RTCSIM_EVENT(onCameraFocusAreaChanged),
    RTCSIM_EVENT(onCameraExposureAreaChanged),
    RTCSIM_EVENT(onAudioMixingFinished),
    RTCSIM_EVENT(onAudioMixingStateChanged),
    RTCSIM_EVENT(onRemoteAudioMixingBegin),
    RTCSIM_EVENT(onRemoteAudioMixingEnd),
    RTCSIM_EVENT(onAudioEffectFinished),
    RTCSIM_EVENT(onFirstRemoteAudioDecoded),
    RTCSIM_EVENT(onVideoDeviceStateChanged),
    RTCSIM_EVENT(onLocalVideoStateChanged),
    RTCSIM_EVENT(onVideoSizeChanged),
    RTCSIM_EVENT(onRemoteVideoStateChanged),
    RTCSIM_EVENT(onUserEnableLocalVideo),
    RTCSIM_EVENT(onStreamMessage),
    RTCSIM_EVENT(onStreamMessageError),
    RTCSIM_EVENT(onMediaEngineLoadSuccess),
    RTCSIM_EVENT(onMediaEngineStartCallSuccess),
    RTCSIM_EVENT(onChannelMediaRelayStateChanged),
    RTCSIM_EVENT(onChannelMediaRelayEvent),
    RTCSIM_EVENT(onFirstLocalAudioFrame),
    RTCSIM_EVENT(onFirstRemoteAudioFrame),
    RTCSIM_EVENT(onRtmpStreamingStateChanged),
    RTCSIM_EVENT(onStreamPublished),
    RTCSIM_EVENT(onStreamUnpublished),
    RTCSIM_EVENT(onTranscodingUpdated),
    RTCSIM_EVENT(onStreamInjectedStatus),
    RTCSIM_EVENT(onAudioRouteChanged),
    RTCSIM_EVENT(onLocalPublishFallbackToAudioOnly),
    RTCSIM_EVENT(onRemoteSubscribeFallbackToAudioOnly),
    RTCSIM_EVENT(onRemoteAudioTransportStats),
    RTCSIM_EVENT(onRemoteVideoTransportStats),
    RTCSIM_EVENT(onMicrophoneEnabled),
    RTCSIM_EVENT(onConnectionStateChanged),
    RTCSIM_EVENT(onNetworkTypeChanged),
    RTCSIM_EVENT(onLocalUserRegistered),
    RTCSIM_EVENT(onUserInfoUpdated),
};

#undef RTCSIM_EVENT

// Fails the build when a row is added or lost without changing this count. It checks the number
// only, not the names.
static_assert(std::size(kEvents) == 73, "one row per event operation");

}  // namespace

// The name must match exactly, including case. A null name is turned away first, as strcmp may not
// be given one.
Event make_event(const char* event, const Json& args) {
    if (!event) return nullptr;
    for (const Row& row : kEvents) {
        if (std::strcmp(row.name, event) == 0) return row.bind(args);
    }
    return nullptr;
}

}  // namespace rtcsim
