// One simulated engine's running part: its callback thread (events), its video thread
// (frames) and the state that drives its automatic events and frames.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "IAgoraMediaEngine.h"
#include "frames.h"
#include "sim.h"

namespace rtcsim {

// 1 on an engine's callback thread, 2 on its video thread, 0 elsewhere.
int thread_kind();
// Engine threads running now, of every engine.
int live_threads();

class Core {
public:
    using Observer = agora::media::IVideoFrameObserver;

    // A core with both threads running.
    static std::shared_ptr<Core> create();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core();

    // Ends both threads and drops every queued event and frame. With join true it returns once
    // they have ended (a thread of this engine that calls it is left to end on its own).
    void stop(bool join);

    // Events: post runs the event later on the callback thread; fire runs it there now and
    // waits: 0, or -1 when there is no handler or the engine stopped.
    void set_handler(rtc::IRtcEngineEventHandler* handler);
    void post(Event event);
    int fire(Event event);

    // Frames: set_observer waits for a frame in delivery; push delivers one frame on the video
    // thread and gives the observer's answer (1 or 0), or -1 without observer.
    void set_observer(Observer* observer);
    int push(unsigned int uid, bool capture, int width, int height, int rotation);

    // Channel: the automatic events follow these changes while the automatic switch is on.
    void join(const Text& channel, unsigned int uid, const Text* account);
    void leave();
    bool joined() const;
    unsigned int local_uid() const;
    void set_video(bool enabled);
    void set_camera(int width, int height, int fps);
    void camera(int* width, int* height, int* fps) const;
    int add_remote(unsigned int uid, int width, int height, int fps);
    int set_remote_size(unsigned int uid, int width, int height);
    int remove_remote(unsigned int uid);
    int next_stream_id();

    // Audio device settings, index 0 playback and 1 recording.
    int device_volume(bool recording) const;
    void set_device_volume(bool recording, int volume);
    bool device_mute(bool recording) const;
    void set_device_mute(bool recording, bool mute);

    uint32_t checksum(unsigned int uid) const;
    unsigned int frame_count(unsigned int uid) const;
    // Forgets remote users, checksums and frame counts; camera and device settings back.
    void reset();
    // The automatic switch changed.
    void wake();
    int wait_idle(int timeout_ms);

private:
    using Clock = std::chrono::steady_clock;

    struct Done {
        bool finished = false;
        int result = -1;
    };
    struct EventTask {
        Event event;
        std::shared_ptr<Done> done;
    };
    struct PushTask {
        unsigned int uid;
        bool capture;
        int width, height, rotation;
        std::shared_ptr<Done> done;
    };
    // A source of automatic frames: the camera or one remote user.
    struct Source {
        int width = 640;
        int height = 360;
        int fps = 15;
        bool announced = false;  // remote users: onUserJoined posted since the last join
        bool scheduled = false;
        Clock::time_point due;
        unsigned int frames = 0;
    };
    struct Job {
        unsigned int uid;
        bool capture;
        int width, height;
        unsigned int n;
    };

    Core() = default;
    static void before_fork();
    static void after_fork_in_parent();
    static void after_fork_in_child();
    void callback_loop();
    void video_loop();
    void post_locked(Event event);
    void announce_locked(unsigned int uid, Source& user);
    // Collects the frames due at now; gives the time of the next one, if any.
    std::optional<Clock::time_point> plan_locked(Clock::time_point now, std::vector<Job>& jobs);
    int deliver(TestFrame& buffer, unsigned int uid, bool capture, int width, int height, int rotation,
                unsigned int n);
    bool own_thread() const;
    bool idle_locked() const;

    mutable std::mutex mtx_;  // guards everything below but the frame buffers and the observer
    std::condition_variable events_cv_, video_cv_, done_cv_, idle_cv_;
    bool stopping_ = false;
    std::deque<EventTask> events_;
    bool event_busy_ = false;
    std::deque<PushTask> pushes_;
    bool push_busy_ = false;
    rtc::IRtcEngineEventHandler* handler_ = nullptr;

    bool joined_ = false;
    unsigned int uid_ = 0;
    bool video_ = false;
    Source camera_;
    std::map<unsigned int, Source> remotes_;
    int streams_ = 0;
    int volume_[2] = {100, 100};
    bool mute_[2] = {false, false};
    std::map<unsigned int, uint32_t> checksums_;
    std::map<unsigned int, unsigned int> counts_;

    // Held while the observer runs; recursive so that an observer may re-register.
    std::recursive_mutex observer_mtx_;
    Observer* observer_ = nullptr;

    // Used on the video thread only.
    TestFrame camera_frame_;
    TestFrame push_frame_;
    std::map<unsigned int, TestFrame> remote_frames_;
    unsigned int pushes_made_ = 0;

    std::thread callback_thread_;
    std::thread video_thread_;
};

}  // namespace rtcsim
