// What the concurrency suites share: the host's listener that keeps every connection's bytes,
// the check that those bytes are whole framed event messages, and the engine's and the host's
// load that runs beside the start-ups and shut-downs.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ifce.h"
#include "rtcsim.h"

namespace eventwire {

// The host's listener: accepts every connection and keeps each one's bytes until stopped.
class Listener {
public:
    Listener() {
        server_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(server_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(server_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(server_, 16);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Listener() { Stop(); }

    int port() const { return port_; }

    // Reads what is still pending, then stops; gives the bytes of every connection, in the
    // order they were accepted.
    std::vector<std::string> Stop() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
            for (const Conn& c : conns_) close(c.fd);
            close(server_);
        }
        std::vector<std::string> out;
        for (const Conn& c : conns_) out.push_back(c.bytes);
        return out;
    }

private:
    struct Conn {
        int fd;
        std::string bytes;
        bool open;
    };

    // Ends after a stop request once nothing arrived for 50 ms.
    void Serve() {
        for (;;) {
            std::vector<pollfd> fds{{server_, POLLIN, 0}};
            for (const Conn& c : conns_) fds.push_back({c.open ? c.fd : -1, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 50) <= 0) {
                if (stop_) return;
                continue;
            }
            if (fds[0].revents & POLLIN) conns_.push_back({accept(server_, nullptr, nullptr), {}, true});
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buf[65536];
                ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);
                if (n > 0) {
                    conns_[i - 1].bytes.append(buf, static_cast<size_t>(n));
                } else {
                    conns_[i - 1].open = false;
                }
            }
        }
    }

    int server_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<Conn> conns_;  // only the serving thread touches it until Stop
};

// Splits one connection's bytes into messages; fails the test on a torn or malformed one.
inline std::vector<nlohmann::ordered_json> Messages(const std::string& bytes) {
    std::vector<nlohmann::ordered_json> out;
    size_t at = 0;
    while (at < bytes.size()) {
        EXPECT_GE(bytes.size() - at, 4u) << "torn length";
        if (bytes.size() - at < 4) break;
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        at += 4;
        EXPECT_GE(bytes.size() - at, length) << "torn message";
        if (bytes.size() - at < length) break;
        auto message = nlohmann::ordered_json::parse(bytes.substr(at, length), nullptr, false);
        at += length;
        EXPECT_FALSE(message.is_discarded()) << bytes.substr(at - length, length);
        if (message.is_discarded()) continue;
        std::vector<std::string> keys;
        for (auto it = message.begin(); it != message.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"fn", "priority", "data", "timestamp"}));
        EXPECT_TRUE(message["data"].is_object());
        out.push_back(message);
    }
    return out;
}

// Frames that reached the output function.
inline std::atomic<long> pushedFrames{0};

inline void CountingOutput(obs_source_t*, const _source_frame* frame) {
    if (frame->width > 0) ++pushedFrames;
}

// The engine's side: two threads that fire onUserJoined and push remote and local frames of
// changing sizes until stopped.
class EngineLoad {
public:
    EngineLoad() {
        for (int t = 0; t < 2; ++t) {
            threads_.emplace_back([this, t] {
                for (int n = 0; running_; ++n) {
                    rtcsim_fire("onUserJoined", "[1234, 5]");
                    const int width = 160 + 16 * ((n + t) % 3);
                    rtcsim_push_render_frame(1000 + (n % 4), width, 90, 0);
                    rtcsim_push_capture_frame(width, 120, 0);
                }
            });
        }
    }
    ~EngineLoad() { Stop(); }

    void Stop() {
        running_ = false;
        for (std::thread& t : threads_) {
            if (t.joinable()) t.join();
        }
    }

private:
    std::atomic<bool> running_{true};
    std::vector<std::thread> threads_;
};

// One step of the host's mapping thread: maps or unmaps one of four remote users, and maps the
// local user to a source or to null.
inline void MapStep(int n) {
    const unsigned int uid = 1000 + (n % 4);
    if (n % 3 == 2) {
        agora_remove_uid_map_obs_source(uid);
    } else {
        agora_add_uid_map_obs_source(uid, reinterpret_cast<obs_source_t*>(0x1000 + n % 7));
    }
    agora_add_uid_map_obs_source(0, n % 5 ? reinterpret_cast<obs_source_t*>(0x2000) : nullptr);
}

}  // namespace eventwire
