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
