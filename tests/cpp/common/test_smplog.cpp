#include "smplog.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "capture.h"

using namespace smplog;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temp_dir() {
    char path[] = "/tmp/smplog-test-XXXXXX";
    return mkdtemp(path);
}

// What one line logs on a logger, with the time text taken off.
std::string logged(const char* logger, SMPLOGLEVEL level, const char* msg) {
    StdoutCapture capture;
    TraceLog(logger, level, __FILE__, __func__, __LINE__, "%s", msg);
    return capture.finish();
}

const std::regex kLine(R"((\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}) \[([A-Z]+)\]: (.*)\n)");

}  // namespace

// The only test that touches "_ROOT_": it must be silent until a handler is added.
TEST(Logging, RootLoggerIsSilentUntilAHandlerIsAdded) {
    StdoutCapture before;
    SMP_LOG(SMP_ERROR, "dropped %d", 1);
    EXPECT_EQ(before.finish(), "");

    AppendConsoleLog(SMP_INFO);
    StdoutCapture after;
    SMP_LOG(SMP_WARN, "kept %d %s", 2, "x");
    std::string out = after.finish();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m, kLine)) << out;
    EXPECT_EQ(m[2], "WARN");
    EXPECT_EQ(m[3], "kept 2 x");  // file, function and line are not part of the line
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
        std::string out = logged("levels", static_cast<SMPLOGLEVEL>(c.level), "m");
        if (!c.name) {
            EXPECT_EQ(out, "") << c.level;
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, kLine)) << c.level << ": " << out;
        EXPECT_EQ(m[2], c.name);
        EXPECT_EQ(m[3], "m");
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

    EXPECT_TRUE(std::regex_match(get_datetime_log_name(), std::regex(R"(\d{8}_\d{6}_\.log)")));
    EXPECT_TRUE(std::regex_match(get_datetime_log_post_name("rtc"),
                                 std::regex(R"(\d{8}_\d{6}_rtc\.log)")));
    EXPECT_TRUE(std::regex_match(get_current_time(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
}

TEST(Logging, MessageIsCutAt4095Characters) {
    AppendConsoleLog("long", SMP_DEBUG);
    struct Case {
        size_t length, kept;
    } cases[] = {{4095, 4095}, {4096, 4095}, {5000, 4095}};
    for (const Case& c : cases) {
        std::string out = logged("long", SMP_INFO, std::string(c.length, 'x').c_str());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, kLine));
        EXPECT_EQ(m[3].length(), c.kept) << c.length;
    }
}

TEST(Logging, EveryHandlerOfTheLoggerWritesInOrder) {
    AppendConsoleLog("twice", SMP_DEBUG);
    AppendConsoleLog("twice", SMP_WARN);
    std::string info = logged("twice", SMP_INFO, "one");
    std::string warn = logged("twice", SMP_WARN, "two");
    EXPECT_TRUE(std::regex_match(info, kLine)) << info;
    std::regex two_lines(R"((.* \[WARN\]: two\n){2})");
    EXPECT_TRUE(std::regex_match(warn, two_lines)) << warn;
}

TEST(Logging, LoggerNamesAreExactAndUnknownNamesAreDropped) {
    AppendConsoleLog("Exact", SMP_DEBUG);
    EXPECT_EQ(logged("exact", SMP_ERROR, "m"), "");
    EXPECT_EQ(logged("Exact ", SMP_ERROR, "m"), "");
    EXPECT_EQ(logged("nobody", SMP_ERROR, "m"), "");
    EXPECT_NE(logged("Exact", SMP_ERROR, "m"), "");
}

TEST(Logging, FileHandlerWritesFlushedLinesAndEmptiesTheFile) {
    std::string path = temp_dir() + "/rtc.log";
    { std::ofstream(path) << "old content\n"; }
    AppendFileLog("file", path.c_str(), SMP_INFO);
    EXPECT_EQ(read_file(path), "");  // "w+" empties an existing file

    StdoutCapture console;
    TraceLog("file", SMP_DEBUG, "f", "g", 1, "below");
    TraceLog("file", SMP_INFO, "f", "g", 2, "first %d", 1);
    TraceLog("file", SMP_ERROR, "f", "g", 3, "second");
    EXPECT_EQ(console.finish(), "");

    // Read while the handler still holds the file open: every line is already flushed.
    std::string text = read_file(path);
    std::regex two(R"(\S+ \S+ \[INFO\]: first 1\n\S+ \S+ \[ERROR\]: second\n)");
    EXPECT_TRUE(std::regex_match(text, two)) << text;
}

TEST(Logging, FileHandlerOnAMissingFolderWritesNothing) {
    std::string dir = temp_dir() + "/missing";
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
    std::string out = capture.finish();
    std::regex lines(R"((\S+ \S+ \[ERROR\]: \n){2})");
    EXPECT_TRUE(std::regex_match(out, lines)) << out;
}

TEST(Logging, RegistryIsOnePerProcess) {
    EXPECT_EQ(LogMgr::get_log_instance(), LogMgr::get_log_instance());
    // A logger created without a handler stays silent.
    LogMgr::get_log_instance()->append_logger("empty", nullptr);
    EXPECT_EQ(logged("empty", SMP_ERROR, "m"), "");
}
