/*
 * Diverts fd 1 into a temporary file and reads it back, takes log text apart, and plays the peer
 * of a local socket. Log text can go through split_lines and then line by line through
 * parse_log_line, which relies on the shape check for the time. The socket readers block and work
 * on plain descriptors, such as those accept_one hands out.
 */
#include "support.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

StdoutCapture::StdoutCapture() {
    char path[] = "/tmp/stdout-capture-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) abort();
    // The open descriptor keeps the file alive without its name, so nothing stays in /tmp even if
    // the test aborts.
    unlink(path);
    // Above the standard descriptors, which a test may close.
    file_ = fcntl(fd, F_DUPFD, 3);
    close(fd);
    // Text buffered earlier has to leave through the old fd 1, or it would show up in the capture.
    fflush(stdout);
    saved_ = fcntl(1, F_DUPFD, 3);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    std::string text;
    if (saved_ < 0) return text;
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    char buf[4096];
    off_t offset = 0;
    ssize_t n;
    // Reads at an offset of its own, because file_ shares its file position with the redirected fd
    // 1, which stands at the end after writing.
    while ((n = pread(file_, buf, sizeof buf, offset)) > 0) {
        text.append(buf, static_cast<size_t>(n));
        offset += n;
    }
    close(file_);
    file_ = -1;
    return text;
}

namespace {

// Compares text with a shape where '9' stands for any digit and every other character for itself.
bool has_shape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == '9' ? isdigit(static_cast<unsigned char>(text[i])) != 0
                                  : text[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool is_time_text(const std::string& text) { return has_shape(text, "9999-99-99 99:99:99"); }

// For post "x" the tail is "_x.log", so the name must have 15 + 6 = 21 characters. Checking the
// length first keeps the substr and compare positions within the text.
bool is_dated_log_name(const std::string& text, const std::string& post) {
    const std::string tail = "_" + post + ".log";
    return text.size() == 15 + tail.size() && has_shape(text.substr(0, 15), "99999999_999999") &&
           text.compare(15, std::string::npos, tail) == 0;
}

// The first "]: " ends the level, so "<time> [INFO]: a]: b" gives level "INFO" and message "a]:
// b".
LogLine parse_log_line(const std::string& line) {
    LogLine parsed;
    if (line.size() < 19 || !is_time_text(line.substr(0, 19))) return parsed;
    if (line.compare(19, 2, " [") != 0) return parsed;
    size_t close = line.find("]: ", 21);
    if (close == std::string::npos) return parsed;
    parsed.level = line.substr(21, close - 21);
    parsed.message = line.substr(close + 3);
    parsed.ok = true;
    return parsed;
}

// "a\nb" gives two lines and false, "a\n" one line and true; empty text gives no lines and true.
std::vector<std::string> split_lines(const std::string& text, bool* ends_with_newline) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    if (ends_with_newline) *ends_with_newline = start == text.size();
    return lines;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string make_temp_dir() {
    char path[] = "/tmp/calldeck-test-XXXXXX";
    return mkdtemp(path) ? path : "";
}

Listener::Listener(int port, int backlog) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port, so getsockname has to follow bind. Any failure puts
    // fd_ back to -1, which ok() reports.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, backlog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close_listener();
        return;
    }
    port_ = ntohs(addr.sin_port);
}

Listener::~Listener() { close_listener(); }

int Listener::accept_one() { return fd_ < 0 ? -1 : accept(fd_, nullptr, nullptr); }

void Listener::close_listener() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

// An interrupted recv is retried; a closed peer or another error ends the loop, and the result is
// cut to what arrived.
std::string read_exactly(int fd, size_t size) {
    std::string data(size, '\0');
    size_t got = 0;
    while (got < size) {
        ssize_t n = recv(fd, &data[got], size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    data.resize(got);
    return data;
}

std::string read_all(int fd) {
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return data;
        data.append(buf, static_cast<size_t>(n));
    }
}

// A message of 258 bytes, 0x102, is preceded by the bytes 02 01 00 00.
std::string framed(const std::string& message) {
    auto size = static_cast<uint32_t>(message.size());
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((size >> shift) & 0xff);
    return bytes + message;
}
