#include "smplog.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support.h"

using namespace smplog;

namespace {

// The lines of a console or file text, parsed; every line must end with a line feed.
std::vector<LogLine> lines_of(const std::string& text) {
    bool newline = false;
    std::vector<LogLine> lines;
    for (const std::string& line : split_lines(text, &newline)) lines.push_back(parse_log_line(line));
    EXPECT_TRUE(text.empty() || newline) << text;
    for (const LogLine& line : lines) EXPECT_TRUE(line.ok) << text;
    return lines;
}

// What one line logs on a logger's console handlers.
std::vector<LogLine> logged(const char* logger, SMPLOGLEVEL level, const std::string& msg) {
    StdoutCapture capture;
    TraceLog(logger, level, __FILE__, __func__, __LINE__, "%s", msg.c_str());
    return lines_of(capture.finish());
}

}  // namespace

// The only test that touches "_ROOT_": it must be silent until a handler is added.
TEST(Logging, RootLoggerIsSilentUntilAHandlerIsAdded) {
    StdoutCapture before;
    SMP_LOG(SMP_ERROR, "dropped %d", 1);
    EXPECT_EQ(before.finish(), "");

    AppendConsoleLog(SMP_INFO);
    StdoutCapture after;
    SMP_LOG(SMP_WARN, "kept %d %s", 2, "x");
    std::vector<LogLine> lines = lines_of(after.finish());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, "WARN");
    EXPECT_EQ(lines[0].message, "kept 2 x");  // file, function and line are not part of the line
}

TEST(Logging, HandlerWritesLinesAtOrAboveItsLevel) {
    AppendConsoleLog("levels", SMP_INFO);
    struct Case {
        int level;
        const char* name;  // nullptr: nothing written
    } cases[] = {
        {0, nullptr}, {1, "INFO"}, {2, "WARN"}, {3, "ERROR"}, {7, "FATAL"},
        {-1, nullptr},  // the handler compares signed: below INFO
    };
    for (const Case& c : cases) {
        std::vector<LogLine> lines = logged("levels", static_cast<SMPLOGLEVEL>(c.level), "m");
        if (!c.name) {
            EXPECT_TRUE(lines.empty()) << c.level;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.level;
        EXPECT_EQ(lines[0].level, c.name);
        EXPECT_EQ(lines[0].message, "m");
    }
}

TEST(Logging, LevelNames) {
    struct Case {
        int level;
        const char* name;
    } cases[] = {{0, "DEBUG"}, {1, "INFO"}, {2, "WARN"},      {3, "ERROR"},
                 {4, "FATAL"}, {7, "FATAL"}, {-1, "FATAL"}, {INT_MIN, "FATAL"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(get_level_desc(static_cast<SMPLOGLEVEL>(c.level)), c.name) << c.level;
    }
}

TEST(Logging, TimeAndFileNameFormats) {
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 2;
    moment.tm_hour = 9;
    moment.tm_min = 5;
    moment.tm_sec = 7;
    EXPECT_EQ(format_log_time(moment), "2024-03-02 09:05:07");
    EXPECT_EQ(format_datetime_log_name(moment, "rtc"), "20240302_090507_rtc.log");
    EXPECT_EQ(format_datetime_log_name(moment, ""), "20240302_090507_.log");
    EXPECT_EQ(format_datetime_log_name(moment, nullptr), "20240302_090507_.log");

    EXPECT_TRUE(is_dated_log_name(get_datetime_log_name(), ""));
    EXPECT_TRUE(is_dated_log_name(get_datetime_log_post_name("rtc"), "rtc"));
    EXPECT_TRUE(is_dated_log_name(get_datetime_log_post_name(nullptr), ""));
    EXPECT_TRUE(is_time_text(get_current_time()));
}

TEST(Logging, CivilTimeIsTheCLibrarysAtEveryOffset) {
    // Steps of a little over 3 days and 7 hours from 1901 to 2100, across leap days, century
    // years and the epoch, at offsets east and west of UTC.
    for (const long offset : {0L, 19800L, -36000L, 50400L}) {
        for (long long utc = -2145916800LL; utc < 4102444800LL; utc += 3 * 86400 + 7 * 3600 + 13) {
            const std::time_t local_seconds = static_cast<std::time_t>(utc + offset);
            std::tm expected{};
            ASSERT_NE(gmtime_r(&local_seconds, &expected), nullptr);
            const std::tm got = civil_time(static_cast<std::time_t>(utc), offset);
            ASSERT_EQ(format_log_time(got), format_log_time(expected)) << utc << " at " << offset;
            ASSERT_EQ(got.tm_gmtoff, offset);
        }
    }
    const std::tm leap_day = civil_time(951782400, 0);  // 2000-02-29 00:00:00 UTC
    EXPECT_EQ(format_log_time(leap_day), "2000-02-29 00:00:00");
    EXPECT_EQ(format_log_time(civil_time(-1, 0)), "1969-12-31 23:59:59");
    EXPECT_EQ(format_log_time(civil_time(1709337600 - 1, 3600)), "2024-03-02 00:59:59");
}

TEST(Logging, MessageIsCutAt4095Characters) {
    AppendConsoleLog("long", SMP_DEBUG);
    struct Case {
        size_t length, kept;
    } cases[] = {{4095, 4095}, {4096, 4095}, {5000, 4095}};
    for (const Case& c : cases) {
        std::vector<LogLine> lines = logged("long", SMP_INFO, std::string(c.length, 'x'));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, std::string(c.kept, 'x')) << c.length;
    }
}

TEST(Logging, EveryHandlerOfTheLoggerWritesInOrder) {
    AppendConsoleLog("twice", SMP_DEBUG);
    AppendConsoleLog("twice", SMP_WARN);
    EXPECT_EQ(logged("twice", SMP_INFO, "one").size(), 1u);
    std::vector<LogLine> lines = logged("twice", SMP_WARN, "two");
    ASSERT_EQ(lines.size(), 2u);
    for (const LogLine& line : lines) EXPECT_EQ(line.message, "two");
}

TEST(Logging, LoggerNamesAreExactAndUnknownNamesAreDropped) {
    AppendConsoleLog("Exact", SMP_DEBUG);
    EXPECT_TRUE(logged("exact", SMP_ERROR, "m").empty());
    EXPECT_TRUE(logged("Exact ", SMP_ERROR, "m").empty());
    EXPECT_TRUE(logged("nobody", SMP_ERROR, "m").empty());
    EXPECT_EQ(logged("Exact", SMP_ERROR, "m").size(), 1u);
}

TEST(Logging, FileHandlerWritesFlushedLinesAndEmptiesTheFile) {
    std::string path = make_temp_dir() + "/rtc.log";
    std::ofstream(path) << "old content\n";
    AppendFileLog("file", path.c_str(), SMP_INFO);
    EXPECT_EQ(read_file(path), "");  // "w+" empties an existing file

    StdoutCapture console;
    TraceLog("file", SMP_DEBUG, "f", "g", 1, "below");
    TraceLog("file", SMP_INFO, "f", "g", 2, "first %d", 1);
    TraceLog("file", SMP_ERROR, "f", "g", 3, "second");
    EXPECT_EQ(console.finish(), "");

    // Read while the handler still holds the file open: every line is already flushed.
    std::vector<LogLine> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, "INFO");
    EXPECT_EQ(lines[0].message, "first 1");
    EXPECT_EQ(lines[1].level, "ERROR");
    EXPECT_EQ(lines[1].message, "second");
}

namespace {

// The messages of a log file; a NUL byte or a line of another shape fails.
std::vector<std::string> messages_of(const std::string& path) {
    std::string text = read_file(path);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    std::vector<std::string> messages;
    for (const LogLine& line : lines_of(text)) messages.push_back(line.message);
    return messages;
}

}  // namespace

// A second set-up for a file that is already open (two set-ups within the same second give the
// same dated name) keeps the earlier lines; each later line comes once from each handler.
TEST(Logging, SecondSetUpForAnOpenFileKeepsItsLinesAndSharesTheStream) {
    std::string dir = make_temp_dir();
    std::string path = dir + "/same.log";
    AppendFileLog("same", path.c_str(), SMP_INFO);
    TraceLog("same", SMP_INFO, "f", "g", 1, "before");
    AppendFileLog("same", (dir + "//same.log").c_str(), SMP_INFO);  // the same file, spelt apart
    TraceLog("same", SMP_INFO, "f", "g", 2, "after");
    EXPECT_EQ(messages_of(path), (std::vector<std::string>{"before", "after", "after"}));
}

// Another logger's set-up for that file shares the open stream instead of emptying the file.
TEST(Logging, FileOpenForOneLoggerIsSharedByAnother) {
    std::string path = make_temp_dir() + "/shared.log";
    AppendFileLog("owner", path.c_str(), SMP_INFO);
    TraceLog("owner", SMP_INFO, "f", "g", 1, "one");
    AppendFileLog("sharer", path.c_str(), SMP_INFO);
    TraceLog("sharer", SMP_INFO, "f", "g", 2, "two");
    TraceLog("owner", SMP_INFO, "f", "g", 3, "three");
    EXPECT_EQ(messages_of(path), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Logging, FileHandlerOnAMissingFolderWritesNothing) {
    std::string dir = make_temp_dir() + "/missing";
    std::string path = dir + "/rtc.log";
    FileHandler handler(path.c_str(), SMP_DEBUG);
    EXPECT_EQ(handler.get_file_path(), path);
    handler.write_log("t", "f", "g", 1, SMP_ERROR, "m");

    AppendFileLog("nofolder", path.c_str(), SMP_DEBUG);
    StdoutCapture console;
    TraceLog("nofolder", SMP_ERROR, "f", "g", 1, "m");
    EXPECT_EQ(console.finish(), "");
    EXPECT_EQ(access(dir.c_str(), F_OK), -1);
}

TEST(Logging, NullTextsDoNotCrash) {
    AppendConsoleLog("nulls", SMP_DEBUG);
    AppendFileLog("nulls", nullptr, SMP_DEBUG);  // a handler without a file
    AppendConsoleLog(nullptr, SMP_DEBUG);         // the logger with the empty name

    StdoutCapture capture;
    TraceLog(nullptr, SMP_ERROR, nullptr, nullptr, 0, "m");
    TraceLog("nulls", SMP_ERROR, nullptr, nullptr, 0, nullptr);
    LogMgr::get_log_instance()->trace_log("nulls", SMP_ERROR, nullptr, nullptr, 0, nullptr);
    std::vector<LogLine> lines = lines_of(capture.finish());
    ASSERT_EQ(lines.size(), 2u);
    for (const LogLine& line : lines) EXPECT_EQ(line.message, "");
}

TEST(Logging, RegistryIsOnePerProcess) {
    EXPECT_EQ(LogMgr::get_log_instance(), LogMgr::get_log_instance());
    // A logger created without a handler stays silent.
    LogMgr::get_log_instance()->append_logger("empty", nullptr);
    EXPECT_TRUE(logged("empty", SMP_ERROR, "m").empty());
}
