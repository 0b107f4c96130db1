#include "smp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "fork_child.h"
#include "platform.h"
#include "smplog.h"

int cs = 0;
std::mutex sendMtx;

namespace {

// In a child forked without exec the connection is its parent's, which the child never writes
// on (and which it must not keep open, or the host would see no end of it when the parent
// closes it), and no parent thread is in the middle of a send.
void StartOverInChild() {
    fork_child::renew(sendMtx);
    if (cs > 0) close(cs);
    cs = 0;
}

[[maybe_unused]] const bool startsOverInChild = fork_child::at_fork(StartOverInChild);

// Sends all of data, continuing partial sends and sends interrupted by a signal. Gives false on
// a real failure, with errno set and *sent holding the bytes that went out.
bool send_all(int fd, const char* data, size_t size, size_t* sent) {
    *sent = 0;
    while (*sent < size) {
        // The flags keep a peer that has gone away from raising SIGPIPE in the host process.
        ssize_t n = send(fd, data + *sent, size - *sent, platform::kSendFlags);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        *sent += static_cast<size_t>(n);
    }
    return true;
}

// A host that accepts no more connections leaves the connect pending for minutes while the
// caller holds the locks of every other call and delivery; it gives up after this long.
constexpr std::chrono::milliseconds kConnectTimeout{3000};

// A new TCP socket, never descriptor 0 (which stands for "never opened": with standard input
// closed the socket may get it, so it moves to another one); -1 when none can be made.
int new_socket() {
    int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd == 0) {
        fd = fcntl(0, F_DUPFD, 1);
        close(0);
    }
    if (fd != -1) platform::socket_no_sigpipe(fd);
    return fd;
}

// Connects fd, waiting at most kConnectTimeout; on failure errno holds the reason (ETIMEDOUT
// when the time ran out). A connected socket is blocking again, so a send never stops
// mid-message.
bool connect_within(int fd, const sockaddr_in& addr) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) return false;
        const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                errno = ETIMEDOUT;
                return false;
            }
            pollfd pending{fd, POLLOUT, 0};
            const int ready = poll(&pending, 1, static_cast<int>(left.count()));
            if (ready > 0) break;
            if (ready < 0 && errno != EINTR) return false;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
        if (error != 0) {
            errno = error;
            return false;
        }
    }
    return fcntl(fd, F_SETFL, flags) != -1;
}

}  // namespace

bool rtc_open_client_socket(int port) {
    std::lock_guard<std::mutex> lock(sendMtx);
    // The new connection replaces the earlier one: closing it lets the host see end-of-file
    // there, and a host that restarts the engine often does not pile up descriptors.
    if (cs > 0) close(cs);
    cs = 0;
    cs = new_socket();
    if (cs == -1) {
        SMP_LOG(smplog::SMP_WARN, "Fail create socket, code: %u\n", static_cast<unsigned>(errno));
        return false;
    }

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port & 0xffff));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (!connect_within(cs, addr)) {
        const int code = errno;
        SMP_LOG(smplog::SMP_WARN, "Fail connect local rtc-server, code:%u\n",
                static_cast<unsigned>(code));
        if (code == ETIMEDOUT) {
            // The pending connect could still complete later; a socket that never connects
            // makes every later write fail at once at the header, as after a refusal.
            close(cs);
            cs = new_socket();
        }
        return false;
    }
    return true;
}

int rtc_write_buffer(const char* buffer, int length) {
    std::lock_guard<std::mutex> lock(sendMtx);
    if (cs == 0) return 0;
    // A negative length or a missing buffer has nothing that could be framed.
    if (length < 0 || (!buffer && length > 0)) return 0;

    const auto size = static_cast<uint32_t>(length);
    const char header[4] = {static_cast<char>(size & 0xff), static_cast<char>((size >> 8) & 0xff),
                            static_cast<char>((size >> 16) & 0xff),
                            static_cast<char>((size >> 24) & 0xff)};
    size_t sent = 0;
    if (!send_all(cs, header, sizeof header, &sent)) {
        SMP_LOG(smplog::SMP_WARN, "Fail to send header size hint, code:%u\n",
                static_cast<unsigned>(errno));
        return 0;
    }
    if (length == 0) return 0;

    if (!send_all(cs, buffer, size, &sent)) {
        SMP_LOG(smplog::SMP_WARN, "Fail to send data, code:%u\n", static_cast<unsigned>(errno));
        return static_cast<int>(sent);
    }
    return length;
}

bool rtc_close_client_socket() {
    std::lock_guard<std::mutex> lock(sendMtx);
    // 0 means never opened: closing it would close the host's standard input.
    if (cs == 0) return false;
    bool closed = close(cs) == 0;
    cs = 0;
    return closed;
}
