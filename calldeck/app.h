// AgoraApp, the engine owner: starts and stops the RTC engine, sets up the log, keeps the local
// user id, forwards registrations and frame routing to the event handler, and offers the engine
// operations, every one of them through the operation recipe (_Op).
#pragma once

#include <atomic>

#include "IAgoraMediaEngine.h"
#include "IAgoraRtcEngine.h"
#include "bridge.h"
#include "py_handler.h"

class AgoraApp {
public:
    // The one instance, created on first use and never destroyed.
    static AgoraApp* GetApp();

    AgoraApp(const AgoraApp&) = delete;
    AgoraApp& operator=(const AgoraApp&) = delete;

    // Port 0 chooses Python mode, any other port socket mode on that port. Gives the engine's
    // result of initialize, or -1 when already started.
    int Init(const char* appId, int port);
    void Shutdown(bool sync);
    void MakeLog(bool verbose);

    unsigned int GetUid() const { return uid.load(std::memory_order_relaxed); }
    void SetUid(unsigned int newUid);

    void PushCallback(const char* eventName, void* callable);
    void SetOutputFrameFunc(output_frame_func_t func);
    void AddUidMapObsSource(unsigned int userId, obs_source_t* source);
    void RemoveUidMapObsSource(unsigned int userId);

    // The engine's not-initialised error: every operation's result while not started.
    static constexpr int kNotStarted = -7;
    // The engine's invalid-argument error: a value the engine would refuse, refused before it.
    static constexpr int kInvalidArgument = -agora::ERR_INVALID_ARGUMENT;

    // The engine operations: each family adds one line `#include "app_ops_<family>.inc"` here.
    // An .inc begins with `public:` and may end with a `private:` section for its own state.
#include "app_ops_channel.inc"
#include "app_ops_video.inc"
#include "app_ops_audio.inc"
#include "app_ops_devices.inc"
#include "app_ops_streaming.inc"

protected:
    // Protected so that a test can make an engine owner of its own beside the instance.
    AgoraApp();

    // A borrowed reference to the one engine call of an operation (a lambda giving int).
    class EngineCall {
    public:
        template <typename F>
        EngineCall(const F& f)
            : fn_(&f), call_([](const void* fn) { return (*static_cast<const F*>(fn))(); }) {}
        int operator()() const { return call_(fn_); }

    private:
        const void* fn_;
        int (*call_)(const void*);
    };

    // The operation recipe: the argument line at INFO (argsFormat begins "%s Args:" and its
    // first value is the operation's name), then _Call with that name.
    //   return _Op([&] { return engine->setClientRole(role); }, "%s Args:%d", "SetClientRole", role);
    int _Op(EngineCall call, const char* argsFormat, ...) __attribute__((format(printf, 3, 4)));
    // The rest of the recipe, alone for operations without an argument line: the engine call
    // (none while not started: kNotStarted), the result line, the result back unchanged.
    int _Call(const char* name, EngineCall call);
    // The result line: "<name> OK" at INFO for 0, else "<name> Failed, Code:<result>" at WARN.
    static void _ResultLine(const char* name, int result);

private:
    bool inited = false;
    agora::rtc::IRtcEngine* engine = nullptr;
    agora::rtc::RtcEngineParameters* parameters = nullptr;
    PyAgoraEventHandler handler;
    std::atomic<unsigned int> uid{0};
    agora::util::AutoPtr<agora::rtc::IVideoDeviceManager>* videoDeviceManager = nullptr;
    agora::util::AutoPtr<agora::rtc::IAudioDeviceManager>* audioDeviceManager = nullptr;
    agora::util::AutoPtr<agora::media::IMediaEngine> mediaEngine;
    // State of the other families goes into their app_ops_<family>.inc.
};
