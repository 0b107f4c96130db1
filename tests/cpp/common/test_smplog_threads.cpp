/*
 * Four threads log to one file while a fifth adds loggers and handlers, and the file is read once
 * all have been joined. The line count shows that nothing was lost or doubled, and the text of
 * each line that no two were mixed.
 */
#include "smplog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support.h"

using namespace smplog;

// Threads log while another adds handlers: the registry stays consistent and no line of one
// handler class interleaves with another.
TEST(LoggingThreads, LinesStayWholeWhileHandlersAreAdded) {
    std::string path = make_temp_dir() + "/lines.log";
    AppendFileLog("threads", path.c_str(), SMP_DEBUG);

    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            std::string body(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) {
                TraceLog("threads", SMP_INFO, __FILE__, __func__, __LINE__, "%d %s", t,
                         body.c_str());
            }
        });
    }
    std::thread adder([] {
        for (int i = 0; i < 50; ++i) LogMgr::get_log_instance()->append_logger("other", nullptr);
        // This path cannot be opened, so these handlers add no lines and the count below stays at
        // 4 * 200 = 800.
        for (int i = 0; i < 5; ++i) AppendFileLog("threads", "/nonexistent/x.log", SMP_DEBUG);
    });
    for (auto& w : writers) w.join();
    adder.join();

    std::vector<std::string> lines = split_lines(read_file(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    for (const std::string& text : lines) {
        LogLine line = parse_log_line(text);
        ASSERT_TRUE(line.ok) << text;
        // One digit, one space and 300 letters make 302; the digit tells which letter must fill
        // the rest.
        ASSERT_EQ(line.message.size(), 302u) << text;
        char body = static_cast<char>('a' + (line.message[0] - '0'));
        EXPECT_EQ(line.message.substr(2), std::string(300, body)) << text;
    }
}
