// PyAgoraEventHandler: the object the RTC engine calls back. Every event is handed on either to
// the Python callable registered under the event's name (Python mode) or as an event message on
// the local event socket (socket mode); video frames are routed into capture sources by user id.
//
// The event recipe: write the event's log line first, then call
//   _Deliver("onUserJoined", 1, {{"uid", uid}, {"elapsed", elapsed}}, "Ii", uid, elapsed);
// with the event name, its priority, the data members in order (socket mode) and the format of
// the Python-mode tuple with its values, in Py_BuildValue's units, from which BuildEventArgs
// builds the tuple ("#" lengths are Py_ssize_t).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "IAgoraMediaEngine.h"
#include "IAgoraRtcEngine.h"
#include "bjsonstr.h"
#include "smplog.h"
#include "bridge.h"

class AgoraApp;

// One routing entry: the capture source of a user and the frame size last announced for it.
struct RtcObsInfo {
    unsigned int uid;
    obs_source_t* source;
    int width;
    int height;
    // The size whose notice thread last failed to start (0 x 0: none), so that the frames that
    // retry it write its warning once.
    int unstartedWidth = 0;
    int unstartedHeight = 0;
};

// One member of an event's data object.
struct EventMember {
    template <typename T>
    EventMember(const char* k, T v) : key(k), value(v) {}
    const char* key;
    bjsonstr::JsonValue value;
};

// A text for a log line: control characters and backslashes escaped (a line feed as \n), so
// that a text from a peer cannot forge log lines; a null text as "(null)".
std::string log_text(const char* text);
std::string log_text(const char* text, size_t length);

// The call statistics line of onLeaveChannel (INFO) and onRtcStats (DEBUG), one text for both.
void log_rtc_stats(smplog::SMPLOGLEVEL level, const char* event, const agora::rtc::RtcStats& stats);

class PyAgoraEventHandler : public agora::rtc::IRtcEngineEventHandler,
                            public agora::media::IVideoFrameObserver {
public:
    PyAgoraEventHandler() = default;
    ~PyAgoraEventHandler() override = default;
    PyAgoraEventHandler(const PyAgoraEventHandler&) = delete;
    PyAgoraEventHandler& operator=(const PyAgoraEventHandler&) = delete;

    void SetParentApp(AgoraApp* app) { parentApp = app; }
    // True chooses Python mode and makes sure the interpreter and its thread support exist.
    // Every start-up calls it, and lets size notices start again after a shut-down.
    void SetPyQtSigCallback(bool python);
    // At a shut-down: no size notice that has not taken its turn reaches the callable, nor one
    // that a frame starts until the next start-up; their users' next frames are announced again.
    void DropSizeNotices();
    // Waits until a size notice whose call runs has ended, unless it runs on this thread (a
    // shut-down from its callable) or Python delivery is closed (the host's exit has begun).
    void WaitForSizeNotice();
    // In a child forked without exec: none of the parent's notices is in it (their threads are
    // not), every user's size is untold there, and no parent thread holds the lock.
    void StartOverInChild();
    // Sends "onQuit" (priority 0, empty data) on the local event socket, in both modes.
    void PostQuitMessage();

    void SetOutputFrameFunc(output_frame_func_t func);
    void AddUidMapObsSource(unsigned int uid, obs_source_t* source);
    void RemoveUidMapObsSource(unsigned int uid);

    // The engine's events: each family adds one line `#include "events_<family>.inc"` here
    // with the declarations of the events it handles.
#include "events_channel.inc"
#include "events_video.inc"
#include "events_audio.inc"
#include "events_streaming.inc"

    // The first callable registered under a name stays; null names and callables are ignored.
    virtual void PushCallback(const char* eventName, void* callable);
    bool onCaptureVideoFrame(agora::media::IVideoFrameObserver::VideoFrame& frame) override;
    bool onRenderVideoFrame(unsigned int uid,
                            agora::media::IVideoFrameObserver::VideoFrame& frame) override;
#include "audio_frames.inc"

    // Hands one event on in the current mode. pyFormat null: socket only, nothing in Python mode.
    void _Deliver(const char* eventName, int priority, std::initializer_list<EventMember> data,
                  const char* pyFormat, ...);
    // The Python call recipe: the callable registered under eventName, if any, is called with
    // the tuple BuildEventArgs makes of format and the values, while holding the GIL.
    void _CallbackInvokeHelper(const char* eventName, const char* format, ...);
    // One event message {"fn","priority","data","timestamp"} on the local event socket.
    void _SendToSocket(const char* eventName, int priority, const bjsonstr::JsonValue& data);

private:
    // A Python callable (a PyObject* whose reference the registrant took; never released) and
    // the life of the interpreter it belongs to (py_runtime::CurrentLife).
    struct Registered {
        void* callable = nullptr;
        unsigned long life = 0;
    };
    void _CallbackInvokeHelperV(const char* eventName, const char* format, va_list values);
    Registered _FindCallback(const char* eventName);
    bool _onPushFrame(unsigned int uid, agora::media::IVideoFrameObserver::VideoFrame& frame);
    bool _NoticeInPython(RtcObsInfo& info);
    static void _onCustomVideoSizeChanged(PyAgoraEventHandler* handler, unsigned int uid,
                                          unsigned long long ticket);
    class NoticeTurn;
    struct NoticeSize {
        int width;
        int height;
    };

    AgoraApp* parentApp = nullptr;
    // Event name to its callable.
    std::map<std::string, Registered, std::less<>> callbackMap;
    // Guards callbackMap, sourceMap and notices; never held while the GIL is awaited or Python
    // runs.
    std::mutex mtx;
    std::map<unsigned int, RtcObsInfo> sourceMap;
    std::atomic<bool> usePython{true};
    // Size notices in Python mode, each on a thread of its own, reach the callable one at a
    // time in the order the sizes changed: the routing gives each the next ticket, and a notice
    // makes its call once the turn has come to its ticket and no other call runs. Until then it
    // waits in `waiting`, at most one per user, and a later size of that user replaces the one
    // it carries, so a slow callable holds back one thread per user, not one per change.
    struct SizeNotices {
        std::map<unsigned int, NoticeSize> waiting;
        unsigned long long nextTicket = 0;
        unsigned long long turn = 0;
        // A shut-down drops the tickets below this one, and moves the turn on to it.
        unsigned long long firstKept = 0;
        // From a shut-down to the next start-up no notice starts.
        bool stopped = false;
        // The thread of the notice whose call runs, until it has let the GIL go; none between.
        std::thread::id caller;
        // The opening of the gate that call was made in (py_gate::CurrentOpening).
        unsigned long callerOpening = 0;
        // The turn moved on, notices were dropped, or a call ended.
        std::condition_variable changed;
    };
    SizeNotices notices;
};
