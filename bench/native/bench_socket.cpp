// Socket-mode delivery: the time from the engine's callback (onUserJoined on the handler, as the
// engine calls it) to the host's receipt of the whole event message on a real listener on
// 127.0.0.1, against a bare send of the same bytes on the same kind of socket. Single events
// (each one received before the next) and bursts of back-to-back events.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "py_handler.h"
#include "report.h"
#include "smp_socket.h"

namespace {

constexpr int kEvents = 10'000;
// Bursts of 50 and more make both ways meet TCP's delayed acknowledgement (the socket keeps
// Nagle's algorithm, as the system's socket does): a stall of some 40 ms that says nothing
// about the delivery itself.
constexpr int kBurst = 20;
constexpr int kWarmUp = 1'000;

// The host's listener: one connection at a time, each message read as the host reads it (its
// 4-byte length, then exactly that many bytes); the time of each whole message is kept.
class Host {
public:
    Host() {
        server_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(server_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(server_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(server_, 4);
    }
    ~Host() { close(server_); }

    int port() const { return port_; }

    // Accepts the next connection and reads count messages from it on a thread of its own.
    void Serve(int count) {
        received_ = 0;
        times_.assign(count, {});
        reader_ = std::thread([this, count] {
            int fd = accept(server_, nullptr, nullptr);
            std::vector<char> body(65536);
            for (int i = 0; i < count; ++i) {
                uint32_t length = 0;
                if (!ReadExactly(fd, reinterpret_cast<char*>(&length), 4) ||
                    !ReadExactly(fd, body.data(), length)) {
                    break;
                }
                times_[i] = bench::Clock::now();
                received_.store(i + 1, std::memory_order_release);
            }
            close(fd);
        });
    }
    void Join() { reader_.join(); }

    // Spins until count messages are in; false when they did not come within 10 seconds.
    bool WaitFor(int count) const {
        const auto deadline = bench::Clock::now() + std::chrono::seconds(10);
        while (received_.load(std::memory_order_acquire) < count) {
            if (bench::Clock::now() > deadline) return false;
        }
        return true;
    }
    bench::Clock::time_point TimeOf(int i) const { return times_[i]; }

private:
    static bool ReadExactly(int fd, char* out, size_t size) {
        size_t got = 0;
        while (got < size) {
            ssize_t n = recv(fd, out + got, size - got, 0);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return true;
    }

    int server_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::vector<bench::Clock::time_point> times_;
    std::atomic<int> received_{0};
};

struct Latencies {
    bool ok;
    double p50;
    double p99;
};

// Delivers warm-up plus kEvents events through deliver(i), singly or in bursts, and gives the
// percentiles of the measured ones in nanoseconds.
Latencies Measure(Host& host, bool bursts, const std::function<void(int)>& deliver) {
    const int total = kWarmUp + kEvents;
    std::vector<bench::Clock::time_point> sent(total);
    const int group = bursts ? kBurst : 1;
    for (int first = 0; first < total; first += group) {
        const int end = std::min(total, first + group);
        for (int i = first; i < end; ++i) {
            sent[i] = bench::Clock::now();
            deliver(i);
        }
        if (!host.WaitFor(end)) return {false, 0, 0};
    }
    std::vector<double> ns;
    for (int i = kWarmUp; i < total; ++i) {
        ns.push_back(std::chrono::duration<double, std::nano>(host.TimeOf(i) - sent[i]).count());
    }
    std::sort(ns.begin(), ns.end());
    return {true, ns[ns.size() / 2], ns[ns.size() * 99 / 100]};
}

// A bare TCP client socket to the host, made like the system's: no options.
int BareClient(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    return fd;
}

}  // namespace

int main() {
    static PyAgoraEventHandler handler;
    handler.SetPyQtSigCallback(false);
    agora::rtc::IRtcEngineEventHandler* volatile engineSide = &handler;
    // The bytes of a typical message of the same event, for the bare send.
    const std::string text =
        R"({"fn":"onUserJoined","priority":1,"data":{"uid":1234,"elapsed":5678},"timestamp":1576000000})";
    std::string framed(4, '\0');
    const uint32_t length = uint32_t(text.size());
    std::memcpy(&framed[0], &length, 4);
    framed += text;

    Host host;
    for (bool bursts : {false, true}) {
        host.Serve(kWarmUp + kEvents);
        if (!rtc_open_client_socket(host.port())) return 1;
        const Latencies system = Measure(host, bursts, [&](int i) {
            engineSide->onUserJoined(1234, 1000 + i % 9000);
        });
        rtc_close_client_socket();  // ends the reader also when messages went missing
        host.Join();

        host.Serve(kWarmUp + kEvents);
        const int bare = BareClient(host.port());
        const Latencies alternative = Measure(host, bursts, [&](int) {
            send(bare, framed.data(), framed.size(), MSG_NOSIGNAL);
        });
        close(bare);
        host.Join();
        if (!system.ok || !alternative.ok) {
            std::fprintf(stderr, "the %s did not deliver every message\n",
                         system.ok ? "bare send" : "event handler");
            return 1;
        }

        const std::string kind = bursts ? "bursts of " + std::to_string(kBurst) : "single events";
        bench::row(("socket delivery p50, " + kind).c_str(), system.p50, "ns",
                   "bare send of the same bytes", alternative.p50, nullptr, false);
        bench::row(("socket delivery p99, " + kind).c_str(), system.p99, "ns",
                   "bare send of the same bytes", alternative.p99, "ratio <= 2",
                   system.p99 <= 2 * alternative.p99);
    }
    return 0;
}
