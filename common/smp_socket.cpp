#include "smp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform.h"
#include "smplog.h"

int cs = 0;
std::mutex sendMtx;

namespace {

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

}  // namespace

bool rtc_open_client_socket(int port) {
    std::lock_guard<std::mutex> lock(sendMtx);
    cs = 0;
    cs = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (cs == 0) {
        // 0 stands for "never opened": with standard input closed the socket may get descriptor
        // 0, so it moves to another one.
        cs = fcntl(0, F_DUPFD, 1);
        close(0);
    }
    if (cs == -1) {
        SMP_LOG(smplog::SMP_WARN, "Fail create socket, code: %u\n", static_cast<unsigned>(errno));
        return false;
    }
    platform::socket_no_sigpipe(cs);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port & 0xffff));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(cs, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        SMP_LOG(smplog::SMP_WARN, "Fail connect local rtc-server, code:%u\n",
                static_cast<unsigned>(errno));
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
