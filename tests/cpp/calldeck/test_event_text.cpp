// Event message texts are well-formed UTF-8 whatever bytes the engine hands over: fired events
// in socket mode, each message read back with a strict JSON parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "event_wire.h"
#include "ifce.h"
#include "rtcsim.h"
#include "sim_session.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST(EventMessageText, IllFormedBytesArriveAsReplacementCharactersAndLengthsCountEngineBytes) {
    const std::string r = "\xef\xbf\xbd";
    struct Case {
        std::string bytes;
        std::string text;  // what the host reads, as Python's decode("utf-8", "replace") gives it
    } cases[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xff", r},
        {"\xc0\x80", r + r},
        {"\xed\xa0\x80", r + r + r},
        {"ab\xf0\x9f\x98", "ab" + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {std::string("\x08\x96\x01\x12\xff\x00\xc3", 7),
         std::string("\x08", 1) + r + "\x01\x12" + r + std::string("\0", 1) + r},
    };
    eventwire::Listener listener;
    sim_session::ResetEngine();
    ASSERT_TRUE(agora_init("event-text", listener.port()));
    for (const Case& c : cases) {
        const std::string hex = "{\"hex\":\"" + Hex(c.bytes) + "\"}";
        const std::string length = std::to_string(c.bytes.size());
        ASSERT_EQ(rtcsim_fire("onStreamMessage", ("[1001, 3, " + hex + ", " + length + "]").c_str()), 0);
        ASSERT_EQ(rtcsim_fire("onJoinChannelSuccess", ("[" + hex + ", 1001, 5]").c_str()), 0);
    }
    agora_shutdown(true);
    const std::vector<std::string> streams = listener.Stop();
    ASSERT_EQ(streams.size(), 1u);
    const auto messages = eventwire::Messages(streams[0]);  // strict parse of every message
    ASSERT_EQ(messages.size(), 2 * std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::PrintToString(cases[i].bytes));
        const auto& stream = messages[2 * i]["data"];
        EXPECT_EQ(stream["data"].get<std::string>(), cases[i].text);
        EXPECT_EQ(stream["length"].get<size_t>(), cases[i].bytes.size());
        // The channel is a C text: it ends at its first zero byte.
        EXPECT_EQ(messages[2 * i + 1]["data"]["channel"].get<std::string>(),
                  cases[i].text.substr(0, cases[i].text.find('\0')));
    }
}

}  // namespace
