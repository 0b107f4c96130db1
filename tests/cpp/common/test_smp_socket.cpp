#include "smp_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "smplog.h"
#include "support.h"

namespace {

// Failure lines reach standard output through a console handler on "_ROOT_".
class ConsoleLog : public ::testing::Environment {
public:
    void SetUp() override { smplog::AppendConsoleLog(smplog::SMP_DEBUG); }
};
const auto* const kConsoleLog = ::testing::AddGlobalTestEnvironment(new ConsoleLog);

// The console form of a logged warning: the message ends in its own line feed.
std::string warning(const std::string& text, int code) {
    return "[WARN]: " + text + std::to_string(code) + "\n\n";
}

class LocalSocket : public ::testing::Test {
protected:
    void SetUp() override { rtc_close_client_socket(); }
    void TearDown() override { rtc_close_client_socket(); }
};

}  // namespace

TEST_F(LocalSocket, WriteBeforeOpenSendsNothingAndLogsNothing) {
    bool stdin_open = fcntl(0, F_GETFD) != -1;
    StdoutCapture capture;
    EXPECT_EQ(cs, 0);
    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    EXPECT_EQ(rtc_write_buffer("", 0), 0);
    EXPECT_FALSE(rtc_close_client_socket());  // nothing open: the host's stdin stays open
    EXPECT_EQ(fcntl(0, F_GETFD) != -1, stdin_open);
    EXPECT_EQ(capture.finish(), "");
}

TEST_F(LocalSocket, MessagesAreFramedWithTheirLittleEndianLength) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);

    struct Case {
        std::string message;
        const char* header;
    } cases[] = {
        {std::string(91, 'm'), "\x5b\x00\x00\x00"},
        {"", "\x00\x00\x00\x00"},
        {std::string(300, 'n'), "\x2c\x01\x00\x00"},
        {std::string(70000, 'o'), "\x70\x11\x01\x00"},
        {std::string("{\"fn\":\"x\"}\0tail", 15), "\x0f\x00\x00\x00"},  // bytes, not a C text
    };
    for (const Case& c : cases) {
        int length = static_cast<int>(c.message.size());
        EXPECT_EQ(rtc_write_buffer(c.message.data(), length), length);
        std::string bytes = read_exactly(peer, 4 + c.message.size());
        ASSERT_EQ(bytes, framed(c.message)) << length;
        EXPECT_EQ(bytes.substr(0, 4), std::string(c.header, 4)) << length;
    }
    EXPECT_TRUE(rtc_close_client_socket());
    EXPECT_EQ(cs, 0);
    EXPECT_EQ(read_all(peer), "");  // nothing more than the frames
    close(peer);
}

TEST_F(LocalSocket, InvalidArgumentsSendNothing) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(rtc_write_buffer("abc", -1), 0);
    EXPECT_EQ(rtc_write_buffer(nullptr, 5), 0);
    EXPECT_EQ(rtc_write_buffer(nullptr, 0), 0);  // the empty message: just its header
    rtc_close_client_socket();
    EXPECT_EQ(read_all(peer), framed(""));
    close(peer);
}

// With standard input closed the socket could get descriptor 0, which stands for "never
// opened": it must still carry the messages.
TEST_F(LocalSocket, SocketNeverTakesDescriptorZero) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    int saved_stdin = dup(0);
    close(0);
    bool opened = rtc_open_client_socket(listener.port());
    int fd = cs;
    int write_result = rtc_write_buffer("zero", 4);
    if (saved_stdin >= 0) {
        dup2(saved_stdin, 0);
        close(saved_stdin);
    }
    EXPECT_TRUE(opened);
    EXPECT_GT(fd, 0);
    EXPECT_EQ(write_result, 4);
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(read_exactly(peer, 8), framed("zero"));
    close(peer);
}

TEST_F(LocalSocket, PortIsTakenAsItsLow16Bits) {
    Listener listener(4464);
    if (!listener.ok()) GTEST_SKIP() << "port 4464 is in use";
    ASSERT_TRUE(rtc_open_client_socket(70000));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(rtc_write_buffer("hi", 2), 2);
    EXPECT_EQ(read_exactly(peer, 6), framed("hi"));
    close(peer);
}

TEST_F(LocalSocket, RefusedConnectionKeepsTheSocketAndEveryWriteFailsAtTheHeader) {
    int port;
    {
        Listener gone;
        ASSERT_TRUE(gone.ok());
        port = gone.port();
    }
    StdoutCapture capture;
    EXPECT_FALSE(rtc_open_client_socket(port));
    int unconnected = cs;
    EXPECT_GT(unconnected, 0);
    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    int first_code = 0;
    {
        // What the system reports for a send on that socket.
        char byte = 0;
        EXPECT_EQ(send(unconnected, &byte, 1, MSG_NOSIGNAL), -1);
        first_code = errno;
    }
    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    EXPECT_EQ(cs, unconnected);  // never reopened by itself
    std::string out = capture.finish();
    EXPECT_NE(out.find(warning("Fail connect local rtc-server, code:", ECONNREFUSED)),
              std::string::npos)
        << out;
    std::string header = warning("Fail to send header size hint, code:", first_code);
    size_t at = out.find(header);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find(header, at + 1), std::string::npos) << out;  // once per write
}

TEST_F(LocalSocket, FailedSocketCreationLeavesMinusOne) {
    StdoutCapture capture;
    // A first line before the limit, so that nothing on the logging path needs a descriptor
    // for its first use (the sanitizers' checks do).
    SMP_LOG(smplog::SMP_DEBUG, "descriptors run out");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    bool opened = rtc_open_client_socket(1);
    setrlimit(RLIMIT_NOFILE, &old);

    EXPECT_FALSE(opened);
    EXPECT_EQ(cs, -1);
    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    std::string out = capture.finish();
    EXPECT_NE(out.find(warning("Fail create socket, code: ", EMFILE)), std::string::npos) << out;
    EXPECT_NE(out.find(warning("Fail to send header size hint, code:", EBADF)), std::string::npos)
        << out;
}

TEST_F(LocalSocket, OpeningAgainClosesTheEarlierConnectionAndWritesGoToTheNewOne) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int first = listener.accept_one();
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int second = listener.accept_one();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    EXPECT_EQ(fcntl(cs, F_GETFL) & O_NONBLOCK, 0);  // a send never stops mid-message
    EXPECT_EQ(rtc_write_buffer("later", 5), 5);
    EXPECT_EQ(read_exactly(second, 9), framed("later"));
    pollfd ended{first, POLLIN, 0};
    ASSERT_EQ(poll(&ended, 1, 10000), 1);  // a bound only against a hang
    EXPECT_EQ(read_all(first), "");        // end-of-file, and nothing was sent there
    close(first);
    close(second);
}

// A listener whose backlog is full never answers the connect: it gives up after its bound,
// not after the minutes the system would wait, and the socket it leaves never connects.
TEST_F(LocalSocket, ConnectToAFullBacklogGivesUpAndLaterWritesFailAtOnce) {
    Listener listener(0, 0);  // on Linux a backlog of 0 holds one connection not yet accepted
    ASSERT_TRUE(listener.ok());
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(listener.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    StdoutCapture capture;
    const auto start = std::chrono::steady_clock::now();
    bool opened = rtc_open_client_socket(listener.port());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(opened);
    EXPECT_LT(waited, std::chrono::seconds(60));
    ASSERT_GT(cs, 0);
    tcp_info info{};
    socklen_t size = sizeof info;
    ASSERT_EQ(getsockopt(cs, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
    EXPECT_EQ(info.tcpi_state, TCP_CLOSE);  // a fresh socket, not the pending connect

    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    EXPECT_EQ(rtc_write_buffer("abc", 3), 0);
    std::string out = capture.finish();
    EXPECT_NE(out.find(warning("Fail connect local rtc-server, code:", ETIMEDOUT)),
              std::string::npos)
        << out;
    const std::string header = "[WARN]: Fail to send header size hint, code:";
    size_t at = out.find(header);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find(header, at + 1), std::string::npos) << out;  // once per write
    close(filler);
}

// A peer that has gone away makes the writes fail: the process lives on and logs each failure.
TEST_F(LocalSocket, PeerThatClosesDoesNotKillTheProcess) {
    signal(SIGPIPE, SIG_DFL);
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    linger reset{1, 0};  // close with a reset, so the client learns at once
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(peer);

    StdoutCapture capture;
    std::string message(1000, 'z');
    int failed = 0;
    for (int i = 0; i < 200 && failed < 2; ++i) {
        if (rtc_write_buffer(message.data(), 1000) != 1000) ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string out = capture.finish();
    EXPECT_EQ(failed, 2);
    bool header = out.find("[WARN]: Fail to send header size hint, code:") != std::string::npos;
    bool data = out.find("[WARN]: Fail to send data, code:") != std::string::npos;
    EXPECT_TRUE(header || data) << out;
    bool expected_code = out.find(":" + std::to_string(EPIPE) + "\n\n") != std::string::npos ||
                         out.find(":" + std::to_string(ECONNRESET) + "\n\n") != std::string::npos;
    EXPECT_TRUE(expected_code) << out;
}

namespace {

std::atomic<int> g_alarms{0};
void on_alarm(int) { g_alarms.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

// A large message to a slow reader while signals keep interrupting the sender: the sends come
// back partial or with EINTR, and the write continues each time until the whole frame is out.
TEST_F(LocalSocket, InterruptedAndPartialSendsAreContinued) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    ASSERT_TRUE(rtc_open_client_socket(listener.port()));
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    std::string message(8 << 20, '\0');
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 7 + i / 251);

    // Only this thread takes the alarms: the reader starts with them blocked.
    sigset_t alarm_set;
    sigemptyset(&alarm_set);
    sigaddset(&alarm_set, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm_set, nullptr);
    std::string received;
    std::thread reader([&] {
        char buf[8192];
        while (received.size() < message.size() + 4) {
            ssize_t n = recv(peer, buf, sizeof buf, 0);
            if (n <= 0) break;
            received.append(buf, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm_set, nullptr);

    struct sigaction action {};
    action.sa_handler = on_alarm;  // no SA_RESTART: blocked sends return early
    sigaction(SIGALRM, &action, nullptr);
    itimerval every{{0, 300}, {0, 300}};
    setitimer(ITIMER_REAL, &every, nullptr);

    StdoutCapture capture;
    int result = rtc_write_buffer(message.data(), static_cast<int>(message.size()));
    std::string out = capture.finish();

    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    signal(SIGALRM, SIG_DFL);
    reader.join();
    close(peer);

    EXPECT_GT(g_alarms.load(), 0);
    EXPECT_EQ(result, static_cast<int>(message.size()));
    EXPECT_EQ(out, "");
    ASSERT_EQ(received.size(), message.size() + 4);
    EXPECT_TRUE(received == framed(message));
}
