// Helpers shared by the common-support suites: capturing standard output and reading log lines.
#pragma once

#include <string>
#include <vector>

// Captures what the process writes on standard output (fd 1) between construction and finish.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores fd 1 and gives everything written since construction.
    std::string finish();

private:
    int saved_ = -1;
    int file_ = -1;
};

// True when text has the shape of a time text, "YYYY-MM-DD hh:mm:ss".
bool is_time_text(const std::string& text);

// True when text has the shape of a dated log name, "YYYYMMDD_hhmmss_<post>.log".
bool is_dated_log_name(const std::string& text, const std::string& post);

// One log line "<time> [<level>]: <message>", split; ok is false when the line has another shape.
struct LogLine {
    bool ok = false;
    std::string level;
    std::string message;
};
LogLine parse_log_line(const std::string& line);

// The text split at line feeds; a final line feed ends the last line, and is required.
std::vector<std::string> split_lines(const std::string& text, bool* ends_with_newline = nullptr);

// The text of a file, empty when it cannot be read.
std::string read_file(const std::string& path);

// A fresh empty folder under /tmp.
std::string make_temp_dir();

// A TCP listener on 127.0.0.1 for the local event socket tests.
class Listener {
public:
    // port 0: any free port; backlog: the pending connections the system may hold for it.
    explicit Listener(int port = 0, int backlog = 8);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool ok() const { return fd_ >= 0; }
    int port() const { return port_; }
    // Accepts one connection; gives its descriptor (owned by the caller), -1 on failure.
    int accept_one();
    void close_listener();

private:
    int fd_ = -1;
    int port_ = 0;
};

// Reads exactly size bytes; gives fewer only when the peer closed first.
std::string read_exactly(int fd, size_t size);

// Reads until the peer closes.
std::string read_all(int fd);

// The bytes of a frame: the 4-byte little-endian length, then the message.
std::string framed(const std::string& message);
