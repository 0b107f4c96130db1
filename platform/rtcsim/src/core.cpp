#include "core.h"

#include <pthread.h>

#include <atomic>
#include <new>
#include <set>

namespace rtcsim {

namespace {

enum ThreadKind { OTHER_THREAD = 0, CALLBACK_THREAD = 1, VIDEO_THREAD = 2 };

thread_local int tl_kind = OTHER_THREAD;
thread_local const Core* tl_core = nullptr;
std::atomic<int> g_live_threads{0};

// Every core not yet destroyed, for the fork handlers below. Never destroyed: engine threads
// may destroy a core while the process exits.
std::mutex& cores_mtx() {
    static std::mutex* mtx = new std::mutex();
    return *mtx;
}
std::set<Core*>& cores() {
    static std::set<Core*>* all = new std::set<Core*>();
    return *all;
}

template <typename T>
void renew(T& object) {
    new (&object) T();
}

constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 360;
constexpr int kCameraFps = 15;
constexpr int kDeviceVolume = 100;

// fps must be above 0, as it is the divisor. The division is whole: 15 fps gives 66666666 ns.
std::chrono::steady_clock::duration period(int fps) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(1000000000LL / fps));
}

}  // namespace

int thread_kind() { return tl_kind; }
int live_threads() { return g_live_threads.load(); }

// A fork waits until no thread of a core is inside its state lock, which is only ever held for
// short steps that call nothing outside the core, so that a child without exec finds each core's
// state whole. The child has none of its parent's engine threads: it gets each core's locks,
// condition variables and thread handles new, so that the engine can be released and made
// again there.
void Core::before_fork() {
    cores_mtx().lock();
    for (Core* core : cores()) core->mtx_.lock();
}

void Core::after_fork_in_parent() {
    for (Core* core : cores()) core->mtx_.unlock();
    cores_mtx().unlock();
}

void Core::after_fork_in_child() {
    for (Core* core : cores()) {
        renew(core->mtx_);
        for (std::condition_variable* cv : {&core->events_cv_, &core->video_cv_, &core->done_cv_, &core->idle_cv_}) {
            renew(*cv);
        }
        renew(core->observer_mtx_);
        renew(core->callback_thread_);
        renew(core->video_thread_);
    }
    g_live_threads = 0;
    renew(cores_mtx());
}

Core::~Core() {
    std::lock_guard<std::mutex> lock(cores_mtx());
    cores().erase(this);
}

std::shared_ptr<Core> Core::create() {
    [[maybe_unused]] static const bool handlersSet =
        pthread_atfork(&Core::before_fork, &Core::after_fork_in_parent, &Core::after_fork_in_child) == 0;
    std::shared_ptr<Core> core(new Core());
    {
        std::lock_guard<std::mutex> lock(cores_mtx());
        cores().insert(core.get());
    }
    core->camera_.width = kCameraWidth;
    core->camera_.height = kCameraHeight;
    core->camera_.fps = kCameraFps;
    g_live_threads += 2;
    core->callback_thread_ = std::thread([core] {
        tl_kind = CALLBACK_THREAD;
        tl_core = core.get();
        core->callback_loop();
        --g_live_threads;
    });
    core->video_thread_ = std::thread([core] {
        tl_kind = VIDEO_THREAD;
        tl_core = core.get();
        core->video_loop();
        --g_live_threads;
    });
    return core;
}

bool Core::own_thread() const { return tl_core == this; }

void Core::stop(bool join) {
    // Filled by swap and destroyed after the lock is gone, so that destructors of dropped events
    // do not run under mtx_.
    std::deque<EventTask> events;
    std::deque<PushTask> pushes;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        if (stopping_) return;
        stopping_ = true;
        events.swap(events_);
        pushes.swap(pushes_);
        // Waiters of dropped work answer -1; work already running still finishes and answers.
        for (EventTask& task : events) {
            if (task.done) task.done->finished = true;
        }
        for (PushTask& task : pushes) task.done->finished = true;
    }
    events_cv_.notify_all();
    video_cv_.notify_all();
    done_cv_.notify_all();
    idle_cv_.notify_all();
    for (std::thread* t : {&callback_thread_, &video_thread_}) {
        if (!t->joinable()) continue;
        // A thread cannot join itself. When a handler calls stop(true) on the callback thread, the
        // video thread is joined and the callback thread detached; its own shared_ptr keeps the
        // core alive until its loop ends.
        if (join && t->get_id() != std::this_thread::get_id()) {
            t->join();
        } else {
            t->detach();
        }
    }
}

void Core::set_handler(rtc::IRtcEngineEventHandler* handler) {
    std::lock_guard<std::mutex> lock(mtx_);
    handler_ = handler;
}

// The caller holds mtx_. The null done marks an event nobody waits for.
void Core::post_locked(Event event) {
    if (stopping_) return;
    events_.push_back(EventTask{std::move(event), nullptr});
    events_cv_.notify_one();
}

void Core::post(Event event) {
    std::lock_guard<std::mutex> lock(mtx_);
    post_locked(std::move(event));
}

int Core::fire(Event event) {
    std::unique_lock<std::mutex> lock(mtx_);
    // Queueing here would wait for the very thread that is waiting, so the event runs nested,
    // ahead of those in the queue. The lock goes first because the handler may call into the core.
    if (tl_core == this && tl_kind == CALLBACK_THREAD) {
        rtc::IRtcEngineEventHandler* handler = handler_;
        lock.unlock();
        if (!handler) return -1;
        event(handler);
        return 0;
    }
    if (stopping_) return -1;
    auto done = std::make_shared<Done>();
    events_.push_back(EventTask{std::move(event), done});
    events_cv_.notify_one();
    // The wait has no time limit; stop ends it for queued work by marking it finished with the
    // default result of -1.
    done_cv_.wait(lock, [&] { return done->finished; });
    return done->result;
}

void Core::callback_loop() {
    std::unique_lock<std::mutex> lock(mtx_);
    while (true) {
        events_cv_.wait(lock, [this] { return stopping_ || !events_.empty(); });
        if (stopping_) break;
        EventTask task = std::move(events_.front());
        events_.pop_front();
        // With the event off the queue, this flag is what keeps wait_idle from succeeding while
        // the handler runs.
        event_busy_ = true;
        // Read when the event runs, so a handler set after posting still gets it.
        rtc::IRtcEngineEventHandler* handler = handler_;
        lock.unlock();
        if (handler) task.event(handler);
        task.event = nullptr;
        lock.lock();
        event_busy_ = false;
        if (task.done) {
            task.done->finished = true;
            task.done->result = handler ? 0 : -1;
            done_cv_.notify_all();
        }
        idle_cv_.notify_all();
    }
}

void Core::set_observer(Observer* observer) {
    // On another thread this waits out a running observer, so the old one is no longer in use
    // after the return.
    std::lock_guard<std::recursive_mutex> lock(observer_mtx_);
    observer_ = observer;
}

int Core::push(unsigned int uid, bool capture, int width, int height, int rotation) {
    if (tl_core == this && tl_kind == VIDEO_THREAD) {
        // From inside a frame callback: a buffer of its own, the one in delivery stays intact.
        TestFrame nested;
        return deliver(nested, uid, capture, width, height, rotation, pushes_made_++);
    }
    std::unique_lock<std::mutex> lock(mtx_);
    if (stopping_) return -1;
    auto done = std::make_shared<Done>();
    pushes_.push_back(PushTask{uid, capture, width, height, rotation, done});
    video_cv_.notify_one();
    done_cv_.wait(lock, [&] { return done->finished; });
    return done->result;
}

int Core::deliver(TestFrame& buffer, unsigned int uid, bool capture, int width, int height, int rotation,
                  unsigned int n) {
    std::lock_guard<std::recursive_mutex> lock(observer_mtx_);
    Observer* observer = observer_;
    if (!observer) return -1;
    buffer.draw(width, height, rotation, uid, n);
    const uint32_t sum = buffer.checksum();
    {
        // Stored before the observer runs, so an observer that asks for the checksum or count gets
        // those of its current frame; what it changes in the buffer does not alter the sum.
        std::lock_guard<std::mutex> state(mtx_);
        checksums_[uid] = sum;
        ++counts_[uid];
    }
    bool used = capture ? observer->onCaptureVideoFrame(buffer.frame()) : observer->onRenderVideoFrame(uid, buffer.frame());
    return used ? 1 : 0;
}

std::optional<Core::Clock::time_point> Core::plan_locked(Clock::time_point now, std::vector<Job>& jobs) {
    std::optional<Clock::time_point> next;
    const bool automatic = sim().automatic.load();
    auto schedule = [&](unsigned int uid, bool capture, Source& source, bool active) {
        if (!active) {
            // Forgetting the schedule makes a source that turns active again send at once instead
            // of continuing from an old due time.
            source.scheduled = false;
            return;
        }
        if (!source.scheduled) {
            source.scheduled = true;
            source.due = now;
        }
        if (source.due <= now) {
            jobs.push_back(Job{uid, capture, source.width, source.height, source.frames++});
            // A small delay keeps the rhythm, a large one drops the missed frames. At 10 fps with
            // due at 1000 ms, a now of 1030 gives 1100; a now of 1250 also gives 1100 first, which
            // is past, so due becomes 1350.
            source.due += period(source.fps);
            if (source.due <= now) source.due = now + period(source.fps);
        }
        if (!next || source.due < *next) next = source.due;
    };
    // set_video switches the camera alone; remote users send whenever the engine is joined and the
    // automatic switch is on.
    schedule(0, true, camera_, automatic && joined_ && video_);
    for (auto& [uid, user] : remotes_) schedule(uid, false, user, automatic && joined_);
    return next;
}

void Core::video_loop() {
    std::unique_lock<std::mutex> lock(mtx_);
    while (!stopping_) {
        if (!pushes_.empty()) {
            PushTask task = pushes_.front();
            pushes_.pop_front();
            push_busy_ = true;
            lock.unlock();
            int result = deliver(push_frame_, task.uid, task.capture, task.width, task.height, task.rotation, pushes_made_++);
            lock.lock();
            push_busy_ = false;
            task.done->finished = true;
            task.done->result = result;
            done_cv_.notify_all();
            idle_cv_.notify_all();
            continue;
        }
        std::vector<Job> jobs;
        std::optional<Clock::time_point> next = plan_locked(Clock::now(), jobs);
        if (!jobs.empty()) {
            lock.unlock();
            // Jobs are copies, so a remote user may be removed while they are delivered without
            // the lock.
            for (const Job& job : jobs) {
                TestFrame& buffer = job.capture ? camera_frame_ : remote_frames_[job.uid];
                deliver(buffer, job.uid, job.capture, job.width, job.height, 0, job.n);
            }
            lock.lock();
            // The state may have changed while unlocked, so the loop plans again before it sleeps.
            continue;
        }
        if (next) {
            video_cv_.wait_until(lock, *next);
        } else {
            video_cv_.wait(lock);
        }
    }
}

void Core::announce_locked(unsigned int uid, Source& user) {
    if (user.announced) return;
    user.announced = true;
    post_locked([uid](rtc::IRtcEngineEventHandler* h) { h->onUserJoined(uid, 0); });
}

void Core::join(const Text& channel, unsigned int uid, const Text* account) {
    std::lock_guard<std::mutex> lock(mtx_);
    joined_ = true;
    uid_ = uid;
    if (sim().automatic) {
        if (account) {
            // The event runs later on another thread, when account may be gone, so it carries
            // copies.
            post_locked([uid, name = *account](rtc::IRtcEngineEventHandler* h) { h->onLocalUserRegistered(uid, name.c_str()); });
        }
        post_locked([uid, channel](rtc::IRtcEngineEventHandler* h) { h->onJoinChannelSuccess(channel.c_str(), uid, 0); });
        for (auto& [remote, user] : remotes_) announce_locked(remote, user);
    }
    video_cv_.notify_all();
}

void Core::leave() {
    std::lock_guard<std::mutex> lock(mtx_);
    joined_ = false;
    for (auto& entry : remotes_) entry.second.announced = false;
    if (sim().automatic) {
        post_locked([](rtc::IRtcEngineEventHandler* h) { h->onLeaveChannel(rtc::RtcStats()); });
    }
    video_cv_.notify_all();
}

bool Core::joined() const {
    std::lock_guard<std::mutex> lock(mtx_);
    return joined_;
}

unsigned int Core::local_uid() const {
    std::lock_guard<std::mutex> lock(mtx_);
    return uid_;
}

void Core::set_video(bool enabled) {
    std::lock_guard<std::mutex> lock(mtx_);
    video_ = enabled;
    video_cv_.notify_all();
}

void Core::set_camera(int width, int height, int fps) {
    std::lock_guard<std::mutex> lock(mtx_);
    camera_.width = width;
    camera_.height = height;
    // A rate of 0 or less keeps the old one. A due time already planned stands; the new rate
    // counts from that frame on.
    if (fps > 0) camera_.fps = fps;
    video_cv_.notify_all();
}

void Core::camera(int* width, int* height, int* fps) const {
    std::lock_guard<std::mutex> lock(mtx_);
    if (width) *width = camera_.width;
    if (height) *height = camera_.height;
    if (fps) *fps = camera_.fps;
}

int Core::add_remote(unsigned int uid, int width, int height, int fps) {
    if (width <= 0 || height <= 0 || fps <= 0) return -1;
    std::lock_guard<std::mutex> lock(mtx_);
    if (stopping_ || remotes_.count(uid)) return -1;
    Source& user = remotes_[uid];
    user.width = width;
    user.height = height;
    user.fps = fps;
    if (joined_ && sim().automatic) announce_locked(uid, user);
    video_cv_.notify_all();
    return 0;
}

int Core::set_remote_size(unsigned int uid, int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = remotes_.find(uid);
    if (it == remotes_.end()) return -1;
    // No wakeup is needed: the size does not move the due time and is read when the next frame is
    // planned.
    it->second.width = width;
    it->second.height = height;
    return 0;
}

int Core::remove_remote(unsigned int uid) {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = remotes_.find(uid);
    if (it == remotes_.end()) return -1;
    // A user not announced since the last join leaves silently. The checksum and frame count of
    // the uid stay readable after the removal.
    if (it->second.announced && sim().automatic) {
        post_locked([uid](rtc::IRtcEngineEventHandler* h) { h->onUserOffline(uid, rtc::USER_OFFLINE_QUIT); });
    }
    remotes_.erase(it);
    video_cv_.notify_all();
    return 0;
}

int Core::next_stream_id() {
    std::lock_guard<std::mutex> lock(mtx_);
    return ++streams_;
}

int Core::device_volume(bool recording) const {
    std::lock_guard<std::mutex> lock(mtx_);
    return volume_[recording];
}

void Core::set_device_volume(bool recording, int volume) {
    std::lock_guard<std::mutex> lock(mtx_);
    volume_[recording] = volume;
}

bool Core::device_mute(bool recording) const {
    std::lock_guard<std::mutex> lock(mtx_);
    return mute_[recording];
}

void Core::set_device_mute(bool recording, bool mute) {
    std::lock_guard<std::mutex> lock(mtx_);
    mute_[recording] = mute;
}

uint32_t Core::checksum(unsigned int uid) const {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = checksums_.find(uid);
    return it == checksums_.end() ? 0 : it->second;
}

unsigned int Core::frame_count(unsigned int uid) const {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = counts_.find(uid);
    return it == counts_.end() ? 0 : it->second;
}

void Core::reset() {
    std::lock_guard<std::mutex> lock(mtx_);
    // Remote users vanish without onUserOffline; joined_, video_, uid_ and queued work stay as
    // they are.
    remotes_.clear();
    checksums_.clear();
    counts_.clear();
    camera_.width = kCameraWidth;
    camera_.height = kCameraHeight;
    camera_.fps = kCameraFps;
    volume_[0] = volume_[1] = kDeviceVolume;
    mute_[0] = mute_[1] = false;
    video_cv_.notify_all();
}

void Core::wake() {
    std::lock_guard<std::mutex> lock(mtx_);
    video_cv_.notify_all();
}

// Automatic frames do not count, so wait_idle can succeed while one is in delivery.
bool Core::idle_locked() const { return events_.empty() && !event_busy_ && pushes_.empty() && !push_busy_; }

int Core::wait_idle(int timeout_ms) {
    // Inside a handler event_busy_ stays true until it returns, so waiting there could not
    // succeed.
    if (own_thread()) return -1;
    std::unique_lock<std::mutex> lock(mtx_);
    bool idle = idle_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0),
                                  [this] { return stopping_ || idle_locked(); });
    return idle && !stopping_ ? 0 : -1;
}

}  // namespace rtcsim
