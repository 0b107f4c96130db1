#include "smplog.h"

#include <atomic>
#include <cstdarg>
#include <sys/stat.h>

#include "fork_child.h"

namespace smplog {

std::mutex sgtInst;
std::mutex ConsoleHandler::fomtx;
std::mutex FileHandler::fomtx;

namespace {

long utc_offset_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// The C library's time-zone lock, which localtime_r takes, is not made new in a child forked
// without exec: a parent thread inside localtime_r at the fork leaves it taken there for good.
// A forked child's lines therefore carry the UTC offset of its parent's last line (or of the
// library's load, before any line).
std::atomic<bool> g_forked{false};
std::atomic<long> g_utc_offset{utc_offset_now()};

// In a child forked without exec a line that a parent thread was writing holds no lock: that
// thread is not there. The loggers and handlers themselves change only in the host's log set-up
// calls, never during a fork.
void StartOverInChild() {
    fork_child::renew(sgtInst);
    fork_child::renew(ConsoleHandler::fomtx);
    fork_child::renew(FileHandler::fomtx);
    g_forked.store(true, std::memory_order_relaxed);
}

[[maybe_unused]] const bool startsOverInChild = fork_child::at_fork(StartOverInChild);

}  // namespace

namespace {

constexpr size_t kMessageBuffer = 4096;  // a message keeps at most 4095 characters

std::atomic<LogMgr*> g_instance{nullptr};

const char* text_or_empty(const char* text) { return text ? text : ""; }

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    if (g_forked.load(std::memory_order_relaxed)) {
        return civil_time(now, g_utc_offset.load(std::memory_order_relaxed));
    }
    std::tm local{};
    localtime_r(&now, &local);
    g_utc_offset.store(local.tm_gmtoff, std::memory_order_relaxed);
    return local;
}

}  // namespace

std::tm civil_time(std::time_t utc, long utc_offset) {
    const long long seconds = static_cast<long long>(utc) + utc_offset;
    const long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const long long of_day = seconds - days * 86400;
    // Days since 1970-01-01 to the proleptic Gregorian date, in 400-year eras that start on
    // 1 March, so that the leap day ends a year.
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long of_era = shifted - era * 146097;
    const long long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const long long of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long month_from_march = (5 * of_year + 2) / 153;
    const long long month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    std::tm civil{};
    civil.tm_year = static_cast<int>(year_of_era + era * 400 + (month <= 2) - 1900);
    civil.tm_mon = static_cast<int>(month - 1);
    civil.tm_mday = static_cast<int>(of_year - (153 * month_from_march + 2) / 5 + 1);
    civil.tm_hour = static_cast<int>(of_day / 3600);
    civil.tm_min = static_cast<int>(of_day / 60 % 60);
    civil.tm_sec = static_cast<int>(of_day % 60);
    civil.tm_gmtoff = utc_offset;
    return civil;
}

const char* get_level_desc(SMPLOGLEVEL level) {
    static const char* const kNames[] = {"DEBUG", "INFO", "WARN", "ERROR"};
    // Compared unsigned, so negative levels are FATAL as well.
    auto index = static_cast<uint32_t>(level);
    return index < 4 ? kNames[index] : "FATAL";
}

std::string format_log_time(const std::tm& local) {
    char buf[64];
    snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::string get_current_time() { return format_log_time(local_now()); }

// tm_year counts from 1900 and tm_mon from 0: year 124, month 2, day 5 at 09:07:03 with post "x"
// gives "20240305_090703_x.log". A null or empty post keeps the second underscore:
// "20240305_090703_.log".
std::string format_datetime_log_name(const std::tm& local, const char* post) {
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%d%02d%02d_%02d%02d%02d_", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return std::string(stamp) + text_or_empty(post) + ".log";
}

std::string get_datetime_log_post_name(const char* post) {
    return format_datetime_log_name(local_now(), post);
}

std::string get_datetime_log_name() { return get_datetime_log_post_name(""); }

std::string BasicHandler::_build_message(const char* time, const char*, const char*, long,
                                         SMPLOGLEVEL level, const char* msg) {
    std::string text(text_or_empty(time));
    text += " [";
    text += get_level_desc(level);
    text += "]: ";
    text += text_or_empty(msg);
    return text;
}

void ConsoleHandler::write_log(const char* time, const char* file, const char* func, long line,
                               SMPLOGLEVEL level, const char* msg) {
    // The parameter hides the member, so this-> is needed; without it the level would be compared
    // with itself and nothing dropped. A handler at SMP_WARN (2) drops SMP_INFO (1) and writes
    // SMP_ERROR (3).
    if (this->level > level) return;
    std::lock_guard<std::mutex> lock(fomtx);
    puts(_build_message(time, file, func, line, level, msg).c_str());
}

FileHandler::FileHandler(const char* path, SMPLOGLEVEL lvl)
    : FileHandler(Stream(path ? fopen(path, "w+") : nullptr,
                         [](FILE* stream) {
                             // The deleter also runs for a null stream, and fclose must not be
                             // given null.
                             if (stream) fclose(stream);
                         }),
                  path, lvl) {}

FileHandler::FileHandler(Stream stream, const char* path, SMPLOGLEVEL lvl)
    : BasicHandler(lvl), file_(std::move(stream)), path_(text_or_empty(path)) {}

// Compares device and inode, not the path text, so a relative path or a link to the open file
// matches too. If the file was renamed or deleted since, the path no longer leads to it and the
// result is null.
FileHandler::Stream FileHandler::stream_of(const char* path) const {
    struct stat named {}, held {};
    if (!file_ || !path || stat(path, &named) != 0 || fstat(fileno(file_.get()), &held) != 0) {
        return nullptr;
    }
    return named.st_dev == held.st_dev && named.st_ino == held.st_ino ? file_ : nullptr;
}

void FileHandler::write_log(const char* time, const char* file, const char* func, long line,
                            SMPLOGLEVEL level, const char* msg) {
    if (this->level > level) return;
    std::lock_guard<std::mutex> lock(fomtx);
    if (!file_) return;
    fprintf(file_.get(), "%s\n", _build_message(time, file, func, line, level, msg).c_str());
    // Hands the line to the system at once, so it is not lost in the stdio buffer if the process
    // crashes.
    fflush(file_.get());
}

void Logger::write_log(const char* time, const char* file, const char* func, long line,
                       SMPLOGLEVEL level, const char* msg) {
    for (BasicHandler* handler : handlers) handler->write_log(time, file, func, line, level, msg);
}

// Double-checked creation: the acquire load pairs with the release store, so a thread that sees
// the pointer also sees the finished object. The second load can be relaxed because sgtInst
// already orders it.
LogMgr* LogMgr::get_log_instance() {
    LogMgr* instance = g_instance.load(std::memory_order_acquire);
    if (instance) return instance;
    std::lock_guard<std::mutex> lock(sgtInst);
    instance = g_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new LogMgr();
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

Logger* LogMgr::find_logger(const std::string& name) {
    for (Logger* logger : loggers_) {
        if (logger->name() == name) return logger;
    }
    return nullptr;
}

Logger* LogMgr::logger_for(std::string name) {
    Logger* logger = find_logger(name);
    if (!logger) {
        logger = new Logger(std::move(name));
        loggers_.push_back(logger);
    }
    return logger;
}

FileHandler::Stream LogMgr::open_stream(const char* path) const {
    for (Logger* logger : loggers_) {
        for (BasicHandler* handler : logger->handlers) {
            auto* file = dynamic_cast<FileHandler*>(handler);
            if (FileHandler::Stream stream = file ? file->stream_of(path) : nullptr) return stream;
        }
    }
    return nullptr;
}

void LogMgr::append_logger(std::string name, BasicHandler* handler) {
    std::lock_guard<std::mutex> lock(sgtInst);
    Logger* logger = logger_for(std::move(name));
    if (handler) logger->append_handler(handler);
}

void LogMgr::append_file_logger(std::string name, const char* path, SMPLOGLEVEL level) {
    std::lock_guard<std::mutex> lock(sgtInst);
    // The search and the append share one hold of sgtInst; otherwise two threads adding the same
    // path could both find no stream, and the second open would empty the file.
    FileHandler::Stream shared = open_stream(path);
    logger_for(std::move(name))
        ->append_handler(shared ? new FileHandler(shared, path, level) : new FileHandler(path, level));
}

void LogMgr::trace_log(std::string name, SMPLOGLEVEL level, const char* file, const char* func,
                       long line, const char* msg) {
    // Held until the last handler has written, so the handler list cannot change during the loop
    // and lines reach all handlers in the same order.
    std::lock_guard<std::mutex> lock(sgtInst);
    Logger* logger = find_logger(name);
    if (!logger) return;
    std::string time = get_current_time();
    logger->write_log(time.c_str(), file, func, line, level, text_or_empty(msg));
}

void TraceLog(const char* name, SMPLOGLEVEL level, const char* file, const char* func,
              long line, const char* fmt, ...) {
    if (!name) return;
    char msg[kMessageBuffer];
    msg[0] = '\0';
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        // After an encoding error the buffer's content is not reliable, so the message becomes
        // empty and the line is still written.
        if (vsnprintf(msg, sizeof msg, fmt, args) < 0) msg[0] = '\0';
        va_end(args);
    }
    LogMgr::get_log_instance()->trace_log(name, level, file, func, line, msg);
}

void AppendConsoleLog(SMPLOGLEVEL level) { AppendConsoleLog("_ROOT_", level); }

// Each call adds one more handler, so calling this twice for a name prints its lines twice.
void AppendConsoleLog(const char* name, SMPLOGLEVEL level) {
    LogMgr::get_log_instance()->append_logger(text_or_empty(name), new ConsoleHandler(level));
}

void AppendFileLog(const char* path, SMPLOGLEVEL level) { AppendFileLog("_ROOT_", path, level); }

void AppendFileLog(const char* name, const char* path, SMPLOGLEVEL level) {
    LogMgr::get_log_instance()->append_file_logger(text_or_empty(name), path, level);
}

}  // namespace smplog
