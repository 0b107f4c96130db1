#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_handler.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app.h"
#include "event_args.h"
#include "fork_child.h"
#include "py_gate.h"
#include "py_guards.h"
#include "py_runtime.h"
#include "smp_socket.h"
#include "smplog.h"

namespace {

// Events whose message carries a credential (a token, or a stream URL with its stream key): the
// size-mismatch warning never shows their text.
constexpr const char* kCredentialEvents[] = {
    "onTokenPrivilegeWillExpire",
    "onRtmpStreamingStateChanged",
    "onStreamPublished",
    "onStreamUnpublished",
    "onStreamInjectedStatus",
};

// Names are compared by content and in full, so an event added with a credential in its message
// has to be listed under its exact name.
bool CarriesCredential(const char* eventName) {
    for (const char* name : kCredentialEvents) {
        if (std::strcmp(name, eventName) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The unsigned() casts give each %u an unsigned int whatever the width of the field. The values
// must stay in the order of the labels, where receive and transmit do not always alternate alike.
void log_rtc_stats(smplog::SMPLOGLEVEL level, const char* event, const agora::rtc::RtcStats& s) {
    SMP_LOG(level,
            "%s callback, duration:%u, txBytes:%u, rxBytes:%u, txAudioBytes:%u, txVideoBytes:%u, rxAudioBytes:%u, "
            "rxVideoBytes:%u, txKBitRate:%u, rxKBitRate:%u, rxAudioKBitRate:%u, txAudioKBitRate:%u, "
            "rxVideoKBitRate:%u, txVideoKBitRate:%u, lastmileDelay:%u, txPacketLossRate:%u, rxPacketLossRate:%u, "
            "userCount:%u, cpuAppUsage:%f, cpuTotalUsage:%f",
            event, s.duration, s.txBytes, s.rxBytes, s.txAudioBytes, s.txVideoBytes, s.rxAudioBytes,
            s.rxVideoBytes, unsigned(s.txKBitRate), unsigned(s.rxKBitRate), unsigned(s.rxAudioKBitRate),
            unsigned(s.txAudioKBitRate), unsigned(s.rxVideoKBitRate), unsigned(s.txVideoKBitRate),
            unsigned(s.lastmileDelay), unsigned(s.txPacketLossRate), unsigned(s.rxPacketLossRate), s.userCount,
            s.cpuAppUsage, s.cpuTotalUsage);
}

std::string log_text(const char* text) {
    return text ? log_text(text, std::strlen(text)) : std::string("(null)");
}

std::string log_text(const char* text, size_t length) {
    std::string out;
    if (!text) {
        return out;
    }
    out.reserve(length);
    // Copying ends at the given length or at the first NUL, whichever comes first, so a length
    // that counts a terminator does no harm.
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        // As a plain signed char, a UTF-8 byte of 0x80 or above would be negative and pass the
        // test for values below 0x20. Unsigned, such bytes are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    // Five bytes hold a backslash, an x, two hex digits and the terminator: byte
                    // 0x1b becomes \x1b.
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

void PyAgoraEventHandler::SetPyQtSigCallback(bool python) {
    usePython.store(python);
    {
        std::lock_guard<std::mutex> lock(mtx);
        notices.stopped = false;
    }
    if (python) {
        py_runtime::Prepare();
    }
}

void PyAgoraEventHandler::StartOverInChild() {
    fork_child::renew(mtx);
    // The parent's notices may have been changing at the fork: their state is left as it was,
    // never read again. The tickets count on, so that a notice whose call forked, whose thread
    // goes on in the child, passes on a turn that is not ahead of the child's.
    const unsigned long long nextTicket = notices.nextTicket;
    const bool stopped = notices.stopped;
    new (&notices) SizeNotices();
    notices.nextTicket = notices.turn = notices.firstKept = nextTicket;
    notices.stopped = stopped;
    for (auto& entry : sourceMap) {
        entry.second.width = 0;
        entry.second.height = 0;
    }
}

void PyAgoraEventHandler::PostQuitMessage() {
    // Going straight to _SendToSocket bypasses the mode test in _Deliver, so the message leaves on
    // the socket in Python mode too.
    _SendToSocket("onQuit", 0, bjsonstr::JsonValue());
}

void PyAgoraEventHandler::PushCallback(const char* eventName, void* callable) {
    if (!eventName || !callable) {
        return;
    }
    // A callable belongs to the running interpreter: none is kept while no interpreter runs or
    // it finalises, and one of an interpreter that has ended gives way to one of a later one.
    unsigned long life = 0;
    if (!py_runtime::CurrentLife(&life)) {
        return;
    }
    std::lock_guard<std::mutex> lock(mtx);
    auto it = callbackMap.find(eventName);
    if (it == callbackMap.end()) {
        callbackMap.emplace(eventName, Registered{callable, life});
    } else if (it->second.life != life) {
        it->second = Registered{callable, life};
    }
}

PyAgoraEventHandler::Registered PyAgoraEventHandler::_FindCallback(const char* eventName) {
    std::lock_guard<std::mutex> lock(mtx);
    auto it = callbackMap.find(eventName);
    return it == callbackMap.end() ? Registered{} : it->second;
}

void PyAgoraEventHandler::_Deliver(const char* eventName, int priority,
                                   std::initializer_list<EventMember> data, const char* pyFormat,
                                   ...) {
    // The mode is read once per event, so an event takes exactly one route even if the mode
    // changes meanwhile. In Python mode the data members go unused and the variadic values are
    // read by pyFormat, so both must describe the same event.
    if (usePython.load()) {
        if (pyFormat) {
            va_list values;
            va_start(values, pyFormat);
            _CallbackInvokeHelperV(eventName, pyFormat, values);
            va_end(values);
        }
        return;
    }
    bjsonstr::JsonSeqObject object;
    for (const EventMember& member : data) {
        object.insert(member.key, member.value);
    }
    _SendToSocket(eventName, priority, bjsonstr::JsonValue(object));
}

void PyAgoraEventHandler::_CallbackInvokeHelper(const char* eventName, const char* format, ...) {
    va_list values;
    va_start(values, format);
    _CallbackInvokeHelperV(eventName, format, values);
    va_end(values);
}

void PyAgoraEventHandler::_CallbackInvokeHelperV(const char* eventName, const char* format,
                                                 va_list values) {
    const Registered registered = _FindCallback(eventName);
    py_gate::Entry entry;
    if (!entry) {
        return;
    }
    py_runtime::EnsureThreadSupport();
    GilGuard gil;
    // A callable of an interpreter that has ended is not called, and not reported.
    PyObject* callable = static_cast<PyObject*>(registered.callable);
    if (!callable || registered.life != py_runtime::LifeNow()) {
        return;
    }
    bool delivered = false;
    PyRef args(BuildEventArgs(format, values));
    if (args) {
        PyRef result(PyObject_CallObject(callable, args.get()));
        delivered = static_cast<bool>(result);
    }
    if (!delivered) {
        SMP_LOG(smplog::SMP_WARN, "Error Occur at Py_%s Callback.", eventName);
        PyErr_Clear();
    }
}

void PyAgoraEventHandler::_SendToSocket(const char* eventName, int priority,
                                        const bjsonstr::JsonValue& data) {
    bjsonstr::JsonSeqObject message;
    message.insert("fn", bjsonstr::JsonValue(eventName));
    message.insert("priority", bjsonstr::JsonValue(priority));
    message.insert("data", data);
    message.insert("timestamp", bjsonstr::JsonValue(static_cast<int32_t>(std::time(nullptr))));
    // JSON between systems must be UTF-8 (RFC 8259): ill-formed bytes from the engine, a peer or
    // the host reach the host as U+FFFD.
    const std::string text = bjsonstr::well_formed_utf8(message.serialize());
    const int length = static_cast<int>(text.size());
    const int sent = rtc_write_buffer(text.data(), length);
    // A short write and an error code both differ from length and give the same warning. The
    // message is not sent again.
    if (sent != length) {
        SMP_LOG(smplog::SMP_WARN, "Size not match, sent(%d) != msg(%u), jstr:%s", sent,
                static_cast<unsigned int>(length), CarriesCredential(eventName) ? "" : text.c_str());
    }
}

// Frame routing.

void PyAgoraEventHandler::SetOutputFrameFunc(output_frame_func_t func) {
    set_output_func(func);
    SMP_LOG(smplog::SMP_INFO, "Set Bridge Output Func Address: %zu", reinterpret_cast<size_t>(func));
}

void PyAgoraEventHandler::AddUidMapObsSource(unsigned int uid, obs_source_t* source) {
    std::lock_guard<std::mutex> lock(mtx);
    // Binding a uid again replaces the whole entry and resets its size to 0 x 0, so the next frame
    // with a real size is announced anew, even if it matches the old one.
    sourceMap[uid] = RtcObsInfo{uid, source, 0, 0};
    SMP_LOG(smplog::SMP_INFO, "bind [%u] OBS-Sources address: [%zu]", uid,
            reinterpret_cast<size_t>(source));
}

void PyAgoraEventHandler::RemoveUidMapObsSource(unsigned int uid) {
    std::lock_guard<std::mutex> lock(mtx);
    sourceMap.erase(uid);
    SMP_LOG(smplog::SMP_INFO, "release [%u] OBS-Sources", uid);
}

bool PyAgoraEventHandler::onCaptureVideoFrame(agora::media::IVideoFrameObserver::VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(mtx);
    return _onPushFrame(parentApp->GetUid(), frame);
}

bool PyAgoraEventHandler::onRenderVideoFrame(unsigned int uid,
                                             agora::media::IVideoFrameObserver::VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(mtx);
    return _onPushFrame(uid, frame);
}

// Callers must hold mtx, which protects the entry while it is read and updated. It is not
// recursive, so nothing called from here may lock it again.
bool PyAgoraEventHandler::_onPushFrame(unsigned int uid,
                                       agora::media::IVideoFrameObserver::VideoFrame& frame) {
    auto it = sourceMap.find(uid);
    if (it == sourceMap.end()) {
        return false;
    }
    RtcObsInfo& info = it->second;
    // A new entry starts at 0 x 0, so a first frame of 640 x 480 is announced and later ones of
    // that size are not. This comes before the source check, so a user with a null source still
    // gets size notices.
    if (info.width != frame.width || info.height != frame.height) {
        const NoticeSize announced{info.width, info.height};
        info.width = frame.width;
        info.height = frame.height;
        if (usePython.load()) {
            if (!_NoticeInPython(info)) {
                // Not announced: the next frame of this size tries again.
                info.width = announced.width;
                info.height = announced.height;
            }
        } else {
            bjsonstr::JsonSeqObject data;
            data.insert("uid", bjsonstr::JsonValue(uid));
            data.insert("nw", bjsonstr::JsonValue(frame.width));
            data.insert("nh", bjsonstr::JsonValue(frame.height));
            _SendToSocket("onCustomVideoSizeChanged", 1, bjsonstr::JsonValue(data));
        }
    }
    if (!info.source) {
        SMP_LOG(smplog::SMP_WARN, "Source[%u] address is NULL, warning!!", uid);
        return false;
    }
    push_rtc_frame_to_source(info.source, &frame);
    return true;
}
