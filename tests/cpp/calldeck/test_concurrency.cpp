// Host threads map and unmap users and restart the engine while the engine's threads deliver
// events and frames of changing sizes, in socket mode. Nothing may race, hang or tear a message:
// every connection's bytes must be whole framed JSON event messages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "event_wire.h"
#include "ifce.h"
#include "rtcsim.h"

namespace {

using eventwire::Listener;
using eventwire::Messages;

std::atomic<long> pushedFrames{0};

void CountingOutput(obs_source_t*, const _source_frame* frame) {
    if (frame->width > 0) ++pushedFrames;
}

TEST(Concurrency, RestartsAndRoutingWhileEngineThreadsDeliverInSocketMode) {
    Listener listener;
    rtcsim_set_auto(1);
    agora_set_output_func(CountingOutput);
    ASSERT_TRUE(agora_init("concurrency", listener.port()));
    rtcsim_add_remote_user(2001, 320, 180, 60);

    std::atomic<bool> running{true};
    std::vector<std::thread> engineSide;
    for (int t = 0; t < 2; ++t) {
        engineSide.emplace_back([&, t] {
            for (int n = 0; running; ++n) {
                rtcsim_fire("onUserJoined", "[1234, 5]");
                const int width = 160 + 16 * ((n + t) % 3);
                rtcsim_push_render_frame(1000 + (n % 4), width, 90, 0);
                rtcsim_push_capture_frame(width, 120, 0);
            }
        });
    }

    constexpr int kRestarts = 20;
    std::atomic<bool> restarting{true};
    std::thread mapper([&] {
        for (int n = 0; restarting || n < 3000; ++n) {
            const unsigned int uid = 1000 + (n % 4);
            if (n % 3 == 2) {
                agora_remove_uid_map_obs_source(uid);
            } else {
                agora_add_uid_map_obs_source(uid, reinterpret_cast<obs_source_t*>(0x1000 + n % 7));
            }
            agora_add_uid_map_obs_source(0, n % 5 ? reinterpret_cast<obs_source_t*>(0x2000) : nullptr);
        }
    });
    std::thread restarter([&] {
        for (int n = 0; n < kRestarts; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            agora_shutdown(true);
            EXPECT_TRUE(agora_init("concurrency", listener.port()));
            rtcsim_add_remote_user(2001, 320 + 32 * n, 180, 60);
        }
        restarting = false;
    });

    mapper.join();
    restarter.join();
    running = false;
    for (std::thread& t : engineSide) t.join();
    agora_shutdown(true);
    agora_set_output_func(nullptr);

    const std::vector<std::string> streams = listener.Stop();
    ASSERT_EQ(streams.size(), kRestarts + 1u);  // one connection per start-up
    size_t quits = 0;
    size_t notices = 0;
    for (const std::string& bytes : streams) {
        for (const auto& message : Messages(bytes)) {
            if (message["fn"] == "onQuit") ++quits;
            if (message["fn"] == "onCustomVideoSizeChanged") ++notices;
        }
    }
    EXPECT_EQ(quits, kRestarts + 1u);
    EXPECT_GT(notices, 0u);
    EXPECT_GT(pushedFrames.load(), 0);
}

}  // namespace
