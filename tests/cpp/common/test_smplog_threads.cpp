#include "smplog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace smplog;

// Threads log while another adds handlers: the registry stays consistent and no line of one
// handler class interleaves with another.
TEST(LoggingThreads, LinesStayWholeWhileHandlersAreAdded) {
    char dir[] = "/tmp/smplog-threads-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/lines.log";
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
        for (int i = 0; i < 5; ++i) AppendFileLog("threads", "/nonexistent/x.log", SMP_DEBUG);
    });
    for (auto& w : writers) w.join();
    adder.join();

    std::ifstream in(path);
    std::regex whole(R"(\S+ \S+ \[INFO\]: (\d) ([a-d])\2{299})");
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1]));
    }
    EXPECT_EQ(count, kThreads * kLines);
}
