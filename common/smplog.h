// Named loggers with console and file handlers and one line format:
//   <local time> [<LEVEL>]: <message>
// Every line goes through TraceLog on a logger name; until a handler is added to that logger
// the line is dropped. Each library that links this code keeps its own registry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace smplog {

enum SMPLOGLEVEL : int32_t {
    SMP_DEBUG = 0,
    SMP_INFO = 1,
    SMP_WARN = 2,
    SMP_ERROR = 3,
};

// The registry's lock: guards its creation and every read and change of loggers and handlers.
extern std::mutex sgtInst;

class BasicHandler {
public:
    explicit BasicHandler(SMPLOGLEVEL lvl) : level(lvl) {}
    virtual void write_log(const char* time, const char* file, const char* func, long line,
                           SMPLOGLEVEL level, const char* msg) = 0;
    std::string _build_message(const char* time, const char* file, const char* func, long line,
                               SMPLOGLEVEL level, const char* msg);

    SMPLOGLEVEL level;  // the lowest level this handler writes

protected:
    // Handlers live until the process ends and are never deleted through the base.
    ~BasicHandler() = default;
};

class ConsoleHandler : public BasicHandler {
public:
    explicit ConsoleHandler(SMPLOGLEVEL lvl) : BasicHandler(lvl) {}
    void write_log(const char* time, const char* file, const char* func, long line,
                   SMPLOGLEVEL level, const char* msg) override;

    static std::mutex fomtx;  // shared by every console handler
};

class FileHandler : public BasicHandler {
public:
    // The stream of one open log file, closed when its last handler goes.
    using Stream = std::shared_ptr<FILE>;

    // Opens the file with "w+" (created or emptied); a file that does not open leaves the
    // handler without a file, writing nothing.
    FileHandler(const char* path, SMPLOGLEVEL lvl);
    // Writes to a stream that another handler already has open.
    FileHandler(Stream stream, const char* path, SMPLOGLEVEL lvl);

    void write_log(const char* time, const char* file, const char* func, long line,
                   SMPLOGLEVEL level, const char* msg) override;
    std::string get_file_path() const { return path_; }
    // The open stream when it is the file at path, else null.
    Stream stream_of(const char* path) const;

    static std::mutex fomtx;  // shared by every file handler

private:
    Stream file_;
    std::string path_;
};

class Logger {
public:
    explicit Logger(std::string name) : name_(std::move(name)) {}
    void append_handler(BasicHandler* handler) { handlers.push_back(handler); }
    std::string name() const { return name_; }
    void write_log(const char* time, const char* file, const char* func, long line,
                   SMPLOGLEVEL level, const char* msg);

    std::vector<BasicHandler*> handlers;  // in the order added

private:
    std::string name_;
};

class LogMgr {
public:
    static LogMgr* get_log_instance();
    void append_logger(std::string name, BasicHandler* handler);
    // Adds a file handler on path to the named logger; a file that a handler already has open
    // is shared, never opened again (that would empty it under the other handler), so each
    // handler's lines reach it, as they would reach two files.
    void append_file_logger(std::string name, const char* path, SMPLOGLEVEL level);
    void trace_log(std::string name, SMPLOGLEVEL level, const char* file, const char* func,
                   long line, const char* msg);

private:
    LogMgr() = default;
    // The caller holds sgtInst for each of these.
    Logger* find_logger(const std::string& name);
    Logger* logger_for(std::string name);  // found, or made and kept
    // The stream of a handler that has the file at path open, else null.
    FileHandler::Stream open_stream(const char* path) const;

    std::vector<Logger*> loggers_;  // in creation order
};

// Formats the message (cut to 4095 characters) and writes it on the named logger.
void TraceLog(const char* name, SMPLOGLEVEL level, const char* file, const char* func,
              long line, const char* fmt, ...) __attribute__((format(printf, 6, 7)));

void AppendConsoleLog(SMPLOGLEVEL level);
void AppendConsoleLog(const char* name, SMPLOGLEVEL level);
void AppendFileLog(const char* path, SMPLOGLEVEL level);
void AppendFileLog(const char* name, const char* path, SMPLOGLEVEL level);

const char* get_level_desc(SMPLOGLEVEL level);

// The local time as the line writes it: "%d-%02d-%02d %02d:%02d:%02d".
std::string get_current_time();
// The date and time of day at utc_offset seconds from UTC, reckoned without the C library's
// time functions (and so without their lock); tm_gmtoff is utc_offset, the fields after tm_year 0.
std::tm civil_time(std::time_t utc, long utc_offset);
std::string format_log_time(const std::tm& local);

// Dated log file names: "%d%02d%02d_%02d%02d%02d_%s.log" with the post text.
std::string get_datetime_log_post_name(const char* post);
std::string get_datetime_log_name();
std::string format_datetime_log_name(const std::tm& local, const char* post);

}  // namespace smplog

#define SMP_LOG(level, fmt, ...) \
    ::smplog::TraceLog("_ROOT_", level, __FILE__, __func__, __LINE__, fmt, ##__VA_ARGS__)
