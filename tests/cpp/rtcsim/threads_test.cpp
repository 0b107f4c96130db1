// The simulated engine's threads: events on its callback thread, frames on its video thread,
// never on the caller's; automatic events and frames; release joining every thread.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>

#include "engine_fixture.h"

namespace rtcsim_test {
namespace {

using namespace agora::rtc;

// These two values mirror what rtcsim_thread_kind() returns on the engine's threads.
constexpr int kCallbackThread = 1;
constexpr int kVideoThread = 2;

// The frames seen for one source ("frame <uid> ...") with their threads.
std::vector<Seen> frames(const Recorder& recorder, unsigned int uid) {
    std::vector<Seen> out;
    // The trailing space ends the uid, so a search for 100 does not pick up "frame 1001 ".
    const std::string prefix = "frame " + std::to_string(uid) + " ";
    for (const Seen& s : recorder.seen()) {
        if (s.what.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
}

// Waits until the video thread has finished the frames it was delivering: a pushed frame
// queues behind them.
void videoBarrier() { rtcsim_push_render_frame(4242, 2, 2, 0); }

TEST_F(EngineTest, AutomaticChannelEventsArriveOnTheCallbackThread) {
    ASSERT_EQ(engine->joinChannel("tok", "room", nullptr, 7), 0);
    // Lets the first join's event arrive before the channel is left.
    ASSERT_EQ(rtcsim_wait_idle(10000), 0);
    ASSERT_EQ(engine->leaveChannel(), 0);
    // Sets the uid that a join with uid 0 receives. 3000000000 is above the signed 32-bit maximum
    // of 2147483647, so a signed conversion on the way would show as a different number.
    rtcsim_set_out("joinChannel", "3000000000");
    ASSERT_EQ(engine->joinChannel(nullptr, "other", nullptr, 0), 0);
    ASSERT_EQ(engine->joinChannelWithUserAccount(nullptr, "third", "guest"), 0);
    ASSERT_EQ(rtcsim_wait_idle(10000), 0);

    // The order counts as well as the text: for a join by account, the registration comes before
    // the join success. That join also gets 1000001, not the uid set for joinChannel.
    const std::vector<std::string> expected = {
        "onJoinChannelSuccess room 7 0",
        "onLeaveChannel 0 0 0.000000",
        "onJoinChannelSuccess other 3000000000 0",
        "onLocalUserRegistered 1000001 guest",
        "onJoinChannelSuccess third 1000001 0",
    };
    EXPECT_EQ(recorder.events(), expected);
    for (const Seen& s : recorder.seen()) {
        EXPECT_EQ(s.threadKind, kCallbackThread) << s.what;
        EXPECT_NE(s.thread, std::this_thread::get_id()) << s.what;
    }
    EXPECT_EQ(engine->getConnectionState(), CONNECTION_STATE_CONNECTED);
}

TEST_F(EngineTest, FailedJoinGivesNoEvent) {
    rtcsim_set_result("joinChannel", -2);
    EXPECT_EQ(engine->joinChannel(nullptr, "room", nullptr, 7), -2);
    // Without this wait, an event still in the queue would be missed and the check for none would
    // pass too early.
    ASSERT_EQ(rtcsim_wait_idle(10000), 0);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(engine->getConnectionState(), CONNECTION_STATE_DISCONNECTED);
}

TEST_F(EngineTest, FireReturnsAfterTheHandlerRanOnTheCallbackThread) {
    ASSERT_EQ(rtcsim_fire("onUserJoined", "[5, 6]"), 0);
    // No wait is needed, because the fire call returns only once the handler has run.
    std::vector<Seen> seen = recorder.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "onUserJoined 5 6");
    EXPECT_EQ(seen[0].threadKind, kCallbackThread);
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(rtcsim_thread_kind(), 0);
}

TEST(EngineStartUp, FireInInitializeRunsBeforeInitializeReturns) {
    rtcsim_reset();
    // Armed before any engine exists; it goes off in the next initialize that succeeds.
    ASSERT_EQ(rtcsim_fire_in_initialize("onWarning", "[8, \"early\"]"), 0);
    // A string where the warning number belongs is refused, and the event armed above stays in
    // place, as the "early" text below shows.
    EXPECT_EQ(rtcsim_fire_in_initialize("onWarning", "[\"bad\"]"), -1);
    Recorder recorder;
    RtcEngineContext context;
    context.eventHandler = &recorder;

    IRtcEngine* failing = createAgoraRtcEngine();
    rtcsim_set_result("initialize", -1);
    EXPECT_EQ(failing->initialize(context), -1);
    failing->release(true);
    EXPECT_TRUE(recorder.events().empty()) << "only a successful initialize fires it";

    // Result 0 lifts the forced failure for the next engine.
    rtcsim_set_result("initialize", 0);
    IRtcEngine* engine = createAgoraRtcEngine();
    EXPECT_EQ(engine->initialize(context), 0);
    // Read without waiting: the event must already be there when initialize returns, though it ran
    // on another thread.
    std::vector<Seen> seen = recorder.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "onWarning 8 early");
    EXPECT_EQ(seen[0].threadKind, kCallbackThread);

    // A second initialize succeeds too, but the armed event was used up by the first.
    EXPECT_EQ(engine->initialize(context), 0);
    EXPECT_EQ(recorder.seen().size(), 1u) << "it fires once";
    engine->release(true);
    rtcsim_reset();
}

TEST_F(EngineTest, PushedFramesArriveOnTheVideoThreadWithTheObserversAnswer) {
    EXPECT_EQ(rtcsim_push_capture_frame(33, 17, 90), -1) << "no observer yet";
    observe();
    // The push returns what the observer answered, 1 for true and 0 for false; -1 means nothing
    // was delivered.
    EXPECT_EQ(rtcsim_push_capture_frame(33, 17, 90), 1);
    recorder.answerFrames(false);
    EXPECT_EQ(rtcsim_push_render_frame(3000000000u, 8, 6, 0), 0);

    std::vector<Seen> seen = recorder.seen();
    ASSERT_EQ(seen.size(), 2u);
    // Odd sizes round the chroma planes up: a width of 33 gives (33 + 1) / 2 = 17, while the 8
    // wide frame below gives 4.
    EXPECT_EQ(seen[0].what, "frame 0 33x17 strides 33,17,17 rot 90");
    EXPECT_EQ(seen[1].what, "frame 3000000000 8x6 strides 8,4,4 rot 0");
    for (const Seen& s : seen) {
        EXPECT_EQ(s.threadKind, kVideoThread);
        EXPECT_NE(s.thread, std::this_thread::get_id());
    }
    // The simulator's own sum is compared with the one the recorder took from the planes it
    // received, so altered pixels or wrong strides would show.
    EXPECT_EQ(rtcsim_last_frame_checksum(0), recorder.lastChecksum(0));
    EXPECT_EQ(rtcsim_last_frame_checksum(3000000000u), recorder.lastChecksum(3000000000u));
    // The recorder gives 0 when it saw nothing, so a nonzero sum shows that a real frame was
    // compared.
    EXPECT_NE(rtcsim_last_frame_checksum(0), 0u);
    EXPECT_EQ(rtcsim_frame_count(0), 1u);
    // The observer is still registered here, so the refusal comes from the zero width.
    EXPECT_EQ(rtcsim_push_capture_frame(0, 4, 0), -1);

    // Registering null removes the observer, after which even a valid size is refused.
    ASSERT_EQ(media->registerVideoFrameObserver(nullptr), 0);
    EXPECT_EQ(rtcsim_push_capture_frame(4, 4, 0), -1);
}

TEST_F(EngineTest, RemoteUsersJoinDeliverFramesAtTheirSizeAndLeave) {
    observe();
    ASSERT_EQ(rtcsim_add_remote_user(1001, 320, 180, 30), 0);
    // A uid can be added only once, and a zero width is refused; neither call disturbs the user
    // already added.
    EXPECT_EQ(rtcsim_add_remote_user(1001, 320, 180, 30), -1);
    EXPECT_EQ(rtcsim_add_remote_user(1002, 0, 180, 30), -1);
    ASSERT_EQ(engine->joinChannel(nullptr, "room", nullptr, 7), 0);
    ASSERT_TRUE(recorder.waitForText("onUserJoined 1001 0")) << "a user added before the join is announced with it";
    // Three frames show a running stream, not a single delivery at the join.
    ASSERT_TRUE(recorder.waitFor([](const std::vector<Seen>& all) {
        return std::count_if(all.begin(), all.end(), [](const Seen& s) { return s.what.rfind("frame 1001 ", 0) == 0; }) >= 3;
    }));
    ASSERT_EQ(rtcsim_set_remote_size(1001, 160, 90), 0);
    EXPECT_EQ(rtcsim_set_remote_size(99, 160, 90), -1);
    ASSERT_TRUE(recorder.waitForText("frame 1001 160x90 strides 160,80,80 rot 0"));

    // Stops new frames and then lets those under way finish, so the checksums and counts below are
    // compared at rest. The barrier's own frame goes to uid 4242 and leaves the count for 1001
    // alone.
    rtcsim_set_auto(0);
    videoBarrier();
    for (const Seen& s : frames(recorder, 1001)) {
        EXPECT_EQ(s.threadKind, kVideoThread);
        // A frame has either the old size or the new one in full, never a mix of one's dimensions
        // with the other's strides.
        EXPECT_TRUE(s.what == "frame 1001 320x180 strides 320,160,160 rot 0" ||
                    s.what == "frame 1001 160x90 strides 160,80,80 rot 0")
            << s.what;
    }
    EXPECT_EQ(rtcsim_last_frame_checksum(1001), recorder.lastChecksum(1001));
    EXPECT_EQ(rtcsim_frame_count(1001), frames(recorder, 1001).size());

    // Needed for the leave event, since removing a user while automatic behaviour is off reports
    // nothing.
    rtcsim_set_auto(1);
    ASSERT_EQ(rtcsim_remove_remote_user(1001), 0);
    EXPECT_EQ(rtcsim_remove_remote_user(1001), -1);
    ASSERT_TRUE(recorder.waitForText("onUserOffline 1001 0"));
}

TEST_F(EngineTest, LocalCameraDeliversOnlyWithVideoEnabledInAChannel) {
    observe();
    ASSERT_EQ(rtcsim_set_camera(64, 48, 60), 0);
    ASSERT_EQ(engine->joinChannel(nullptr, "room", nullptr, 7), 0);
    // Absence cannot be waited for, so the test allows time in which a camera at 60 frames a
    // second would give about nine.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(rtcsim_frame_count(0), 0u) << "video is off until enableVideo";

    // Video is switched on while already in the channel, and the frames start without a new join.
    ASSERT_EQ(engine->enableVideo(), 0);
    ASSERT_TRUE(recorder.waitForText("frame 0 64x48 strides 64,32,32 rot 0"));

    VideoEncoderConfiguration config;
    // The encoder configuration also changes the simulated camera, from 64x48 at 60 to 96x54 at
    // 30, as the values read back below confirm.
    config.dimensions = VideoDimensions(96, 54);
    config.frameRate = FRAME_RATE_FPS_30;
    ASSERT_EQ(engine->setVideoEncoderConfiguration(config), 0);
    ASSERT_TRUE(recorder.waitForText("frame 0 96x54 strides 96,48,48 rot 0"));
    int width = 0, height = 0, fps = 0;
    ASSERT_EQ(rtcsim_get_camera(&width, &height, &fps), 0);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 54);
    EXPECT_EQ(fps, 30);

    ASSERT_EQ(engine->leaveChannel(), 0);
    videoBarrier();
    // Read after the barrier, so a frame already under way when the channel was left is included
    // and cannot upset the later comparison.
    unsigned int frozen = rtcsim_frame_count(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(rtcsim_frame_count(0), frozen) << "no frames outside a channel";
    for (const Seen& s : frames(recorder, 0)) EXPECT_EQ(s.threadKind, kVideoThread);
}

TEST_F(EngineTest, AutomaticBehaviourOffGivesNeitherEventsNorFrames) {
    observe();
    // Must come before the calls below, each of which could otherwise produce events or frames.
    rtcsim_set_auto(0);
    ASSERT_EQ(engine->enableVideo(), 0);
    ASSERT_EQ(engine->registerLocalUserAccount("app", "guest"), 0);
    ASSERT_EQ(engine->joinChannel(nullptr, "room", nullptr, 7), 0);
    ASSERT_EQ(rtcsim_add_remote_user(1001, 32, 32, 60), 0);
    ASSERT_EQ(rtcsim_remove_remote_user(1001), 0);
    // This user stays, so the quiet period covers a remote source in a joined channel as well as
    // the local camera.
    ASSERT_EQ(rtcsim_add_remote_user(1002, 32, 32, 60), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The sleep gives frames time to appear, and this wait drains any queued events, before the
    // check that nothing was seen.
    ASSERT_EQ(rtcsim_wait_idle(10000), 0);
    EXPECT_TRUE(recorder.seen().empty());

    // Tests still drive the handler and the observer themselves.
    EXPECT_EQ(rtcsim_fire("onUserJoined", "[1002, 0]"), 0);
    // 1 is the recorder's default answer.
    EXPECT_EQ(rtcsim_push_render_frame(1002, 32, 32, 0), 1);

    rtcsim_set_auto(1);
    // The channel was joined and video enabled while automatic behaviour was off; the local camera
    // picks up from that state without another call.
    ASSERT_TRUE(recorder.waitFor([](const std::vector<Seen>& all) {
        return std::count_if(all.begin(), all.end(), [](const Seen& s) { return s.what.rfind("frame 0 ", 0) == 0; }) > 0;
    })) << "switching it on again starts the frames";
}

// Releases the engine from inside its own event, as a host may do from a callback.
class ReleasingHandler : public IRtcEngineEventHandler {
public:
    IRtcEngine* engine = nullptr;
    // This runs on the callback thread, which cannot wait for its own end, so here release(true)
    // may return before that thread is finished.
    void onConnectionLost() override { engine->release(true); }
};

TEST(EngineRelease, ReleaseJoinsOrEndsEveryThread) {
    rtcsim_reset();
    // Counts are compared with this starting value, so the test does not depend on it being zero.
    const int before = rtcsim_thread_count();
    IRtcEngine* engine = createAgoraRtcEngine();
    // Creating the engine starts both threads, even before initialize.
    EXPECT_EQ(rtcsim_thread_count(), before + 2);
    engine->joinChannel(nullptr, "room", nullptr, 1);
    engine->release(true);
    EXPECT_EQ(rtcsim_thread_count(), before) << "release(true) returns after both threads ended";

    engine = createAgoraRtcEngine();
    engine->release(false);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // release(false) does not wait, so the count is polled. The loop also stops at the deadline,
    // and the check after it decides the outcome.
    while (rtcsim_thread_count() != before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rtcsim_thread_count(), before) << "release(false) lets them end on their own";

    ReleasingHandler handler;
    // The handler needs the engine pointer before the event is fired, because it releases through
    // it.
    handler.engine = createAgoraRtcEngine();
    RtcEngineContext context;
    context.eventHandler = &handler;
    ASSERT_EQ(handler.engine->initialize(context), 0);
    // The call still reports success although the handler released the engine while it ran; the
    // second call finds no engine and gives -1.
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), 0);
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), -1) << "the engine is gone";
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polled again because the callback thread ends only after the handler that released the
    // engine has returned.
    while (rtcsim_thread_count() != before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rtcsim_thread_count(), before);
    rtcsim_reset();
}

// A host may fork while frames flow and, in the child, release the engine it inherited and make
// a new one: the child finds no engine lock taken by a parent thread and no thread handle of its
// parent's.
TEST_F(EngineTest, AChildForkedWhileFramesFlowReleasesItsEngineAndMakesANewOne) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer ends a child forked from threads that starts a thread";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator takes no lock around a fork: a child may find "
                    "it held by the parent's flooding thread";
#endif
    observe();
    std::atomic<bool> flowing{true};
    std::thread flood([&] {
        while (flowing) rtcsim_push_render_frame(7, 16, 16, 0);
    });
    std::map<std::string, int> outcomes;  // how many children ended each way
    for (int child = 0; child < 40; ++child) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10);  // a child that hangs ends by SIGALRM
            engine->release(false);
            Recorder own;
            IRtcEngine* next = createAgoraRtcEngine();
            agora::rtc::RtcEngineContext context;
            context.eventHandler = &own;
            const bool started = next->initialize(context) == 0;
            const bool fired = rtcsim_fire("onUserJoined", "[5, 6]") == 0;
            const bool seen = own.events() == std::vector<std::string>{"onUserJoined 5 6"};
            next->release(true);
            _exit(started && fired && seen ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ++outcomes[WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                       : "exit status " + std::to_string(WEXITSTATUS(status))];
    }
    flowing = false;
    flood.join();
    EXPECT_EQ(outcomes, (std::map<std::string, int>{{"exit status 0", 40}}))
        << "exit status 1: the new engine failed; signal 14 (SIGALRM): the child hung";
}

}  // namespace
}  // namespace rtcsim_test
