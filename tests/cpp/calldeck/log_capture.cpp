/*
 * Collects log lines in memory: the logger hands each one to write_log, and a test fetches them
 * with Take. Both hold the same mutex, so lines may come from other threads.
 */
#include "log_capture.h"

#include <ostream>

LogCapture& LogCapture::Get() {
    static LogCapture* capture = [] {
        // Not deleted, because the log manager keeps the pointer.
        auto* c = new LogCapture();
        smplog::LogMgr::get_log_instance()->append_logger("_ROOT_", c);
        return c;
    }();
    return *capture;
}

void LogCapture::write_log(const char*, const char*, const char*, long, smplog::SMPLOGLEVEL level,
                           const char* msg) {
    std::lock_guard<std::mutex> lock(mtx_);
    lines_.push_back({level, msg});
}

std::vector<LogLine> LogCapture::Take() {
    std::lock_guard<std::mutex> lock(mtx_);
    std::vector<LogLine> out;
    // The swap hands over the lines and empties the store under one lock, so no line is lost
    // between.
    out.swap(lines_);
    return out;
}

void PrintTo(const LogLine& line, std::ostream* os) {
    *os << "[" << smplog::get_level_desc(line.level) << "] " << line.text;
}
