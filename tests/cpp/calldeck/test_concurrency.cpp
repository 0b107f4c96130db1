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
using eventwire::CountingOutput;
using eventwire::pushedFrames;
using eventwire::Messages;

TEST(Concurrency, RestartsAndRoutingWhileEngineThreadsDeliverInSocketMode) {
    Listener listener;
    rtcsim_set_auto(1);
    agora_set_output_func(CountingOutput);
    ASSERT_TRUE(agora_init("concurrency", listener.port()));
    rtcsim_add_remote_user(2001, 320, 180, 60);

    eventwire::EngineLoad engineSide;

    constexpr int kRestarts = 20;
    std::atomic<bool> restarting{true};
    std::thread mapper([&] {
        for (int n = 0; restarting || n < 3000; ++n) {
            eventwire::MapStep(n);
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
    engineSide.Stop();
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
