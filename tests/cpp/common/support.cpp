#include "support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

StdoutCapture::StdoutCapture() {
    char path[] = "/tmp/stdout-capture-XXXXXX";
    file_ = mkstemp(path);
    if (file_ < 0) abort();
    unlink(path);
    fflush(stdout);
    saved_ = dup(1);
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

bool is_dated_log_name(const std::string& text, const std::string& post) {
    const std::string tail = "_" + post + ".log";
    return text.size() == 15 + tail.size() && has_shape(text.substr(0, 15), "99999999_999999") &&
           text.compare(15, std::string::npos, tail) == 0;
}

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
