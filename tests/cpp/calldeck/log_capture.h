// Keeps every line written on the logger "_ROOT_" in memory, so tests can compare exact lines.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "smplog.h"

struct LogLine {
    smplog::SMPLOGLEVEL level;
    std::string text;
    bool operator==(const LogLine& other) const { return level == other.level && text == other.text; }
};

class LogCapture : public smplog::BasicHandler {
public:
    // The one capture, added to "_ROOT_" at DEBUG on first use.
    static LogCapture& Get();

    void write_log(const char* time, const char* file, const char* func, long line,
                   smplog::SMPLOGLEVEL level, const char* msg) override;
    // The lines written since the last Take, and forgets them.
    std::vector<LogLine> Take();

private:
    LogCapture() : smplog::BasicHandler(smplog::SMP_DEBUG) {}
    std::mutex mtx_;
    std::vector<LogLine> lines_;
};

// Lets gtest print log lines readably.
void PrintTo(const LogLine& line, std::ostream* os);
