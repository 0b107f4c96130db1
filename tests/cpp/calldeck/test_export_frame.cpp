// The frame around every export: g_mtx held during the call, an exception ending as one
// ERROR line, g_mtx released and the export's failure value, and a thread ended inside the
// call unwound through it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <new>
#include <stdexcept>

#include "ifce.h"
#include "log_capture.h"

namespace {

TEST(ExportFrame, HoldsTheGlobalLockDuringTheCall) {
    bool heldInside = false;
    EXPECT_EQ(ifce::call<int>("agora_probe", [&](AgoraApp&) {
                  heldInside = !g_mtx.try_lock();
                  return 5;
              }),
              5);
    EXPECT_TRUE(heldInside);
}

TEST(ExportFrame, ExceptionGivesFailureValueOneErrorLineAndReleasesTheLock) {
    LogCapture::Get().Take();
    EXPECT_EQ(ifce::call<int>("agora_probe_int",
                              [](AgoraApp&) -> int { throw std::runtime_error("boom"); }),
              -1);
    EXPECT_FALSE(ifce::call<bool>("agora_probe_bool", [](AgoraApp&) -> bool { throw 42; }));
    ifce::call<void>("agora_probe_void", [](AgoraApp&) { throw std::bad_alloc(); });

    ASSERT_TRUE(g_mtx.try_lock());
    g_mtx.unlock();
    const std::vector<LogLine> expected = {
        {smplog::SMP_ERROR, "agora_probe_int failed by an exception: boom"},
        {smplog::SMP_ERROR, "agora_probe_bool failed by an exception: unknown exception"},
        {smplog::SMP_ERROR, "agora_probe_void failed by an exception: std::bad_alloc"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
}

TEST(ExportFrame, SayHiRunsWithoutTheGlobalLock) {
    std::unique_lock<std::mutex> held(g_mtx);
    auto hi = std::async(std::launch::async, [] { say_hi(); });
    const bool returned = hi.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.unlock();  // lets a say_hi that waits for the lock end, so the test can finish
    hi.wait();
    EXPECT_TRUE(returned);
}

// The interpreter ends a thread that asks for the GIL while it finalises with pthread_exit,
// which unwinds the thread on Linux (on macOS it ends the thread without unwinding).
TEST(ExportFrame, ThreadEndedInsideTheCallIsUnwoundThroughItWithTheLockReleased) {
#if defined(__APPLE__)
    GTEST_SKIP() << "pthread_exit does not unwind on macOS";
#endif
    LogCapture::Get().Take();
    pthread_t thread;
    auto body = [](void*) -> void* {
        ifce::call<int>("agora_probe_exit", [](AgoraApp&) -> int { pthread_exit(nullptr); });
        static int returned;
        return &returned;  // the call gave a value: the thread was not ended
    };
    ASSERT_EQ(pthread_create(&thread, nullptr, body, nullptr), 0);
    void* result = &result;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_EQ(result, nullptr);
    ASSERT_TRUE(g_mtx.try_lock());
    g_mtx.unlock();
    EXPECT_TRUE(LogCapture::Get().Take().empty());
}

}  // namespace
