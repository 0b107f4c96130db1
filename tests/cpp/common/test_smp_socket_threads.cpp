/*
 * Four threads send 100 messages each over one client connection while the test's own thread reads
 * the other end and checks every frame as it arrives. The reading has to run before the writers
 * are joined: together they send about 20 MB, so a join first could leave them blocked on a full
 * socket.
 */
#include "smp_socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support.h"

// Writers on several threads: every frame arrives whole, a header always followed by its own
// message, and each thread's messages in its order.
TEST(LocalSocketThreads, FramesOfConcurrentWritersNeverInterleave) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);

    constexpr int kThreads = 4, kMessages = 100;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kMessages; ++i) {
                // The fill grows from 1000 to 99703 letters, and its letter names the thread, so
                // bytes of another writer inside a message would show.
                std::string message = std::to_string(t) + ":" + std::to_string(i) + ":" +
                                      std::string(1000 + 997 * i, static_cast<char>('a' + t));
                rtc_write_buffer(message.data(), static_cast<int>(message.size()));
            }
        });
    }

    std::vector<int> next(kThreads, 0);
    for (int n = 0; n < kThreads * kMessages; ++n) {
        std::string header = read_exactly(peer, 4);
        ASSERT_EQ(header.size(), 4u);
        uint32_t size = 0;
        // The header is the length, lowest byte first: e8 03 00 00 gives 1000.
        for (int b = 3; b >= 0; --b) size = size << 8 | static_cast<unsigned char>(header[b]);
        std::string message = read_exactly(peer, size);
        ASSERT_EQ(message.size(), size);
        int t = message[0] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << message.substr(0, 20);
        // next[t] is the number due from thread t, so a lost, repeated or reordered message fails
        // here.
        std::string prefix = std::to_string(t) + ":" + std::to_string(next[t]) + ":";
        ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message.substr(0, 20);
        EXPECT_EQ(message.find_first_not_of(static_cast<char>('a' + t), prefix.size()),
                  std::string::npos);
        ++next[t];
    }
    for (auto& w : writers) w.join();
    rtc_close_client_socket();
    close(peer);
}
