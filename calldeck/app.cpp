#include "app.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "fork_child.h"
#include "platform_utils.h"
#include "py_gate.h"
#include "smp_socket.h"
#include "smplog.h"

namespace {

std::atomic<AgoraApp*> pApp{nullptr};

}  // namespace

AgoraApp* AgoraApp::GetApp() {
    AgoraApp* app = pApp.load(std::memory_order_acquire);
    if (app) {
        return app;
    }
    static std::mutex singletonMtx;
    std::lock_guard<std::mutex> lock(singletonMtx);
    app = pApp.load(std::memory_order_relaxed);
    if (!app) {
        app = new AgoraApp();
        pApp.store(app, std::memory_order_release);
        fork_child::at_fork([] { pApp.load(std::memory_order_relaxed)->handler.StartOverInChild(); });
    }
    return app;
}

AgoraApp::AgoraApp() {
    handler.SetParentApp(this);
    setenv("EVENT_NOKQUEUE", "1", 1);
}

int AgoraApp::Init(const char* appId, int port) {
    if (inited) {
        SMP_LOG(smplog::SMP_INFO, "Already Init, no need to init again");
        return -1;
    }
    engine = createAgoraRtcEngine();
    int build = 0;
    const char* version = engine->getVersion(&build);
    SMP_LOG(smplog::SMP_INFO, "Agora SDK Version:%s, build:%d", log_text(version).c_str(), build);

    agora::rtc::RtcEngineContext context;
    context.eventHandler = &handler;
    context.appId = appId;
    context.context = nullptr;
    const int result = engine->initialize(context);

    mediaEngine.queryInterface(engine, agora::AGORA_IID_MEDIA_ENGINE);
    if (mediaEngine) {
        SMP_LOG(smplog::SMP_INFO, "Register VF Observer");
        mediaEngine->registerVideoFrameObserver(&handler);
    }
    // These exist only after a successful start, which is also the only state in which Shutdown
    // gets as far as deleting them.
    if (result == 0) {
        videoDeviceManager = new agora::util::AutoPtr<agora::rtc::IVideoDeviceManager>();
        videoDeviceManager->queryInterface(engine, agora::AGORA_IID_VIDEO_DEVICE_MANAGER);
        audioDeviceManager = new agora::util::AutoPtr<agora::rtc::IAudioDeviceManager>();
        audioDeviceManager->queryInterface(engine, agora::AGORA_IID_AUDIO_DEVICE_MANAGER);
        parameters = new agora::rtc::RtcEngineParameters(*engine);
    }
    _ResultLine("Initialize", result);
    if (result == 0) {
        inited = true;
    }
    // Port 0 passes true, for Python callables; port 5000 passes false and then opens the socket.
    // A socket that fails to open is only logged, and the engine's result is still returned.
    handler.SetPyQtSigCallback(port == 0);
    if (port != 0 && !rtc_open_client_socket(port)) {
        SMP_LOG(smplog::SMP_WARN, "RTC Open local client socket error, RTC-plugin cannot work correctly!!");
    }
    return result;
}

void AgoraApp::Shutdown(bool sync) {
    if (!inited) {
        SMP_LOG(smplog::SMP_INFO, "Init Failed or already shutdown, no need to shutdown");
        return;
    }
    SMP_LOG(smplog::SMP_INFO, "%s Args:[sync:%s]", "Shutdown", sync ? "true" : "false");
    handler.DropSizeNotices();
    handler.PostQuitMessage();
    SetUid(0);
    if (mediaEngine) {
        mediaEngine->registerVideoFrameObserver(nullptr);
        SMP_LOG(smplog::SMP_INFO, "Unload VF Observer");
    }
    delete parameters;
    parameters = nullptr;
    delete videoDeviceManager;
    videoDeviceManager = nullptr;
    delete audioDeviceManager;
    audioDeviceManager = nullptr;
    mediaEngine.reset();
    SMP_LOG(smplog::SMP_INFO, "Shutdown App, Reset Uid Finished");
    // A delivery left behind inside a callable may never return: the engine, which waits for
    // all its threads or none, is not made to wait, and the shut-down waits for this life's own
    // deliveries itself.
    const bool leftBehind = sync && py_gate::LeftRunning();
    engine->release(sync && !leftBehind);
    if (leftBehind) {
        py_gate::WaitForOwnDeliveries();
    }
    // The size notices run on threads of their own, which the engine does not wait for.
    if (sync) {
        handler.WaitForSizeNotice();
    }
    SMP_LOG(smplog::SMP_INFO, "Shutdown App Return");
    engine = nullptr;
    inited = false;
}

void AgoraApp::MakeLog(bool verbose) {
    smplog::AppendConsoleLog(verbose ? smplog::SMP_DEBUG : smplog::SMP_INFO);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        SMP_LOG(smplog::SMP_WARN, "HOME is not set, RTC log file disabled");
        return;
    }
    const std::string name = smplog::get_datetime_log_post_name("rtc");
    const std::string folder = os_path_join({home, "Library", "Application Support", "sorbel", "rtclogs"});
    if (!is_path_exists(folder.c_str())) {
        os_make_dirs(folder.c_str());
    }
    const std::string path = os_path_join({folder.c_str(), name.c_str()});
    SMP_LOG(smplog::SMP_DEBUG, "APP log->%s", log_text(path.c_str()).c_str());
    // A folder that could not be made gets no file handler; that is not reported.
    if (!is_path_exists(folder.c_str())) {
        return;
    }
    // The file stays at INFO even when verbose puts DEBUG on the console.
    smplog::AppendFileLog(path.c_str(), smplog::SMP_INFO);
}

void AgoraApp::SetUid(unsigned int newUid) {
    SMP_LOG(smplog::SMP_INFO, "%s Args:%u", "SetUid", newUid);
    uid.store(newUid, std::memory_order_relaxed);
}

void AgoraApp::PushCallback(const char* eventName, void* callable) {
    handler.PushCallback(eventName, callable);
}

void AgoraApp::SetOutputFrameFunc(output_frame_func_t func) { handler.SetOutputFrameFunc(func); }

void AgoraApp::AddUidMapObsSource(unsigned int userId, obs_source_t* source) {
    handler.AddUidMapObsSource(userId, source);
}

void AgoraApp::RemoveUidMapObsSource(unsigned int userId) { handler.RemoveUidMapObsSource(userId); }

int AgoraApp::_Op(EngineCall call, const char* argsFormat, ...) {
    va_list values;
    va_start(values, argsFormat);
    // Reading the name advances a va_list, so it is taken from a copy and vsnprintf still starts
    // at the first value. That value must be a C string.
    va_list first;
    va_copy(first, values);
    const char* name = va_arg(first, const char*);
    va_end(first);
    char line[4096];
    // Longer text is cut to 4095 characters plus the terminator.
    std::vsnprintf(line, sizeof line, argsFormat, values);
    va_end(values);
    // Logged through "%s" so that a percent sign inside an argument is not read as a format.
    SMP_LOG(smplog::SMP_INFO, "%s", line);
    return _Call(name, call);
}

int AgoraApp::_Call(const char* name, EngineCall call) {
    // While not started the call is never run, so its lambda cannot touch a null engine; the
    // result is then -7, logged as a failure.
    const int result = inited ? call() : kNotStarted;
    _ResultLine(name, result);
    return result;
}

void AgoraApp::_ResultLine(const char* name, int result) {
    if (result == 0) {
        SMP_LOG(smplog::SMP_INFO, "%s OK", name);
    } else {
        SMP_LOG(smplog::SMP_WARN, "%s Failed, Code:%d", name, result);
    }
}
