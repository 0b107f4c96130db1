// A simulated engine for one test, with a handler and a frame observer that record what the
// engine delivers and on which thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "IAgoraMediaEngine.h"
#include "IAgoraRtcEngine.h"
#include "rtcsim.h"
#include "simkit.h"

namespace rtcsim_test {

using agora::media::IVideoFrameObserver;
using agora::rtc::IRtcEngine;
using agora::rtc::uid_t;

// One event or frame as the recorder saw it.
struct Seen {
    // Holds the callback's name and then its arguments, separated by spaces, as in "onUserJoined 5
    // 6"; entries for video frames begin with "frame ".
    std::string what;
    // Taken from rtcsim_thread_kind() on the delivering thread: the tests expect 1 for callbacks,
    // 2 for frames, and 0 on their own thread.
    int threadKind;
    std::thread::id thread;
};

// The engine calls the overrides on its own threads while the test thread reads, so mtx_ guards
// the list, the checksums and the answer. Tests compare whole strings, so changing the wording or
// spacing of an entry breaks them.
class Recorder : public agora::rtc::IRtcEngineEventHandler, public IVideoFrameObserver {
public:
    void onJoinChannelSuccess(const char* channel, uid_t uid, int elapsed) override {
        add("onJoinChannelSuccess " + text(channel) + " " + std::to_string(uid) + " " + std::to_string(elapsed));
    }
    void onLeaveChannel(const agora::rtc::RtcStats& stats) override {
        // cpuAppUsage is a floating-point value, which std::to_string prints with six decimals:
        // zeroed stats give "onLeaveChannel 0 0 0.000000".
        add("onLeaveChannel " + std::to_string(stats.duration) + " " + std::to_string(stats.txKBitRate) + " " +
            std::to_string(stats.cpuAppUsage));
    }
    void onUserJoined(uid_t uid, int elapsed) override {
        add("onUserJoined " + std::to_string(uid) + " " + std::to_string(elapsed));
    }
    void onUserOffline(uid_t uid, agora::rtc::USER_OFFLINE_REASON_TYPE reason) override {
        add("onUserOffline " + std::to_string(uid) + " " + std::to_string(reason));
    }
    void onWarning(int warn, const char* msg) override { add("onWarning " + std::to_string(warn) + " " + text(msg)); }
    void onLocalUserRegistered(uid_t uid, const char* account) override {
        add("onLocalUserRegistered " + std::to_string(uid) + " " + text(account));
    }
    void onUserMuteVideo(uid_t uid, bool muted) override {
        add("onUserMuteVideo " + std::to_string(uid) + " " + (muted ? "true" : "false"));
    }
    void onAudioVolumeIndication(const agora::rtc::AudioVolumeInfo* speakers, unsigned int n, int total) override {
        std::string s = "onAudioVolumeIndication";
        // A null array is marked so that it differs from an empty one. Speakers 5 at volume 10 and
        // 6 at volume 20 with total 30 give "onAudioVolumeIndication [5:10;6:20;] 30".
        s += speakers ? " [" : " null[";
        for (unsigned int i = 0; i < n; ++i) s += std::to_string(speakers[i].uid) + ":" + std::to_string(speakers[i].volume) + ";";
        add(s + "] " + std::to_string(total));
    }
    void onStreamMessage(uid_t uid, int streamId, const char* data, size_t length) override {
        std::string bytes;
        // Bytes are written as numbers, so zero bytes survive, and the cast keeps values above 127
        // from printing as negative: bytes 0 and 255 become "0,255,".
        for (size_t i = 0; i < length; ++i) bytes += std::to_string(static_cast<unsigned char>(data[i])) + ",";
        add("onStreamMessage " + std::to_string(uid) + " " + std::to_string(streamId) + " " + bytes + " " +
            std::to_string(length));
    }
    void onLastmileProbeResult(const agora::rtc::LastmileProbeResult& r) override {
        add("onLastmileProbeResult " + std::to_string(r.state) + " " + std::to_string(r.uplinkReport.jitter) + " " +
            std::to_string(r.downlinkReport.availableBandwidth) + " " + std::to_string(r.rtt));
    }
    void onUserInfoUpdated(uid_t uid, const agora::rtc::UserInfo& info) override {
        // The uid appears twice, once from the argument and once from the struct, so a mismatch
        // between them shows.
        add("onUserInfoUpdated " + std::to_string(uid) + " " + std::to_string(info.uid) + " " + info.userAccount);
    }
    void onAudioQuality(uid_t uid, int quality, unsigned short delay, unsigned short lost) override {
        add("onAudioQuality " + std::to_string(uid) + " " + std::to_string(quality) + " " + std::to_string(delay) + " " +
            std::to_string(lost));
    }

    // This callback carries no uid, so captured frames are filed under 0.
    bool onCaptureVideoFrame(VideoFrame& frame) override { return frameSeen(0, frame); }
    bool onRenderVideoFrame(unsigned int uid, VideoFrame& frame) override { return frameSeen(uid, frame); }

    // What a frame callback answers.
    void answerFrames(bool answer) {
        std::lock_guard<std::mutex> lock(mtx_);
        answer_ = answer;
    }
    std::vector<Seen> seen() const {
        // Returns a copy made under the lock, so the caller can walk it while the engine goes on
        // appending.
        std::lock_guard<std::mutex> lock(mtx_);
        return seen_;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const Seen& s : seen()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (s.what.rfind("frame ", 0) != 0) out.push_back(s.what);
        }
        return out;
    }
    // Waits until pred holds for what was seen (a safety limit of ten seconds).
    bool waitFor(const std::function<bool(const std::vector<Seen>&)>& pred) {
        std::unique_lock<std::mutex> lock(mtx_);
        // The predicate is checked before the first wait, so entries already recorded count; the
        // result is false on timeout. It runs with mtx_ held, so it must use the vector it is
        // given: calling seen() or lastChecksum() from it would lock the mutex twice.
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return pred(seen_); });
    }
    bool waitForText(const std::string& what) {
        return waitFor([&](const std::vector<Seen>& all) {
            for (const Seen& s : all) {
                // The whole text must match. Entries are never cleared, so one from earlier in the
                // test satisfies this at once.
                if (s.what == what) return true;
            }
            return false;
        });
    }
    uint32_t lastChecksum(unsigned int uid) const {
        std::lock_guard<std::mutex> lock(mtx_);
        auto it = checksums_.find(uid);
        // 0 means no frame has been seen for this uid.
        return it == checksums_.end() ? 0 : it->second;
    }

private:
    // Building a std::string from a null pointer is undefined, so null gets a visible text of its
    // own.
    static std::string text(const char* s) { return s ? s : "(null)"; }
    void add(const std::string& what) {
        std::lock_guard<std::mutex> lock(mtx_);
        // The thread's kind and id have to be read here, on the thread that delivers the callback.
        seen_.push_back(Seen{what, rtcsim_thread_kind(), std::this_thread::get_id()});
        cv_.notify_all();
    }
    bool frameSeen(unsigned int uid, VideoFrame& f) {
        const uint8_t* planes[3] = {static_cast<uint8_t*>(f.yBuffer), static_cast<uint8_t*>(f.uBuffer),
                                    static_cast<uint8_t*>(f.vBuffer)};
        const int strides[3] = {f.yStride, f.uStride, f.vStride};
        // Computed before locking, so readers are not held up while the pixels are summed.
        uint32_t sum = simkit::i420_checksum(planes, strides, f.width, f.height);
        {
            // The checksum is stored before the entry is added, so a test woken by the entry finds
            // a checksum at least as recent. The inner scope ends the lock first because add()
            // takes the same mutex.
            std::lock_guard<std::mutex> lock(mtx_);
            checksums_[uid] = sum;
        }
        add("frame " + std::to_string(uid) + " " + std::to_string(f.width) + "x" + std::to_string(f.height) + " strides " +
            std::to_string(f.yStride) + "," + std::to_string(f.uStride) + "," + std::to_string(f.vStride) + " rot " +
            std::to_string(f.rotation));
        std::lock_guard<std::mutex> lock(mtx_);
        return answer_;
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mtx_;
    std::condition_variable cv_;
    std::vector<Seen> seen_;
    // Keeps only the latest frame's checksum for each uid.
    std::map<unsigned int, uint32_t> checksums_;
    bool answer_ = true;
};

inline std::string journal() {
    // The first call only asks for the length; the second fills a buffer with one more byte for
    // the terminator, which the resize drops. For a length of 5 the buffer has 6 bytes and the
    // result 5.
    int n = rtcsim_journal(nullptr, 0);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    rtcsim_journal(text.data(), n + 1);
    text.resize(n);
    return text;
}

inline std::string addr(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// A fresh engine, initialized with the recorder as handler and, when observe is true, with the
// recorder registered as frame observer; released with release(true) at the end.
class EngineTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // half-built fixture.
    void SetUp() override {
        rtcsim_reset();
        engine = createAgoraRtcEngine();
        agora::rtc::RtcEngineContext context;
        context.eventHandler = &recorder;
        context.appId = "app";
        ASSERT_EQ(engine->initialize(context), 0);
        media.queryInterface(engine, agora::AGORA_IID_MEDIA_ENGINE);
        ASSERT_TRUE(media);
    }
    void TearDown() override {
        // The media interface came from the engine, so it is given back before the engine goes.
        media.reset();
        // release(true) returns after the engine's threads have ended, so none can still call the
        // recorder when the fixture destroys it.
        if (engine) engine->release(true);
        rtcsim_reset();
    }
    // The ASSERT leaves only this helper on failure; the test that called it carries on.
    void observe() { ASSERT_EQ(media->registerVideoFrameObserver(&recorder), 0); }

    Recorder recorder;
    IRtcEngine* engine = nullptr;
    agora::util::AutoPtr<agora::media::IMediaEngine> media;
};

}  // namespace rtcsim_test
