// The event message text: the envelope and payload of typical events built and serialised with
// the system's JSON text builder, as the event handler does it, against nlohmann::ordered_json
// (Debian's nlohmann-json3-dev; ordered, like the event message) on the same data.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "bjsonstr.h"
#include "report.h"

namespace {

constexpr long kMessages = 200'000;
constexpr int kRepeats = 9;
constexpr int32_t kTimestamp = 1576000000;

volatile size_t sink;

// The handler's way: the data members into an object, the object wrapped in a value, then the
// envelope {"fn","priority","data","timestamp"} and its text.
std::string system_message(const char* name, int priority, bjsonstr::JsonSeqObject&& data) {
    bjsonstr::JsonValue payload(data);
    bjsonstr::JsonSeqObject message;
    message.insert("fn", bjsonstr::JsonValue(name));
    message.insert("priority", bjsonstr::JsonValue(priority));
    message.insert("data", payload);
    message.insert("timestamp", bjsonstr::JsonValue(kTimestamp));
    return message.serialize();
}

std::string library_message(const char* name, int priority, nlohmann::ordered_json&& data) {
    nlohmann::ordered_json message;
    message["fn"] = name;
    message["priority"] = priority;
    message["data"] = std::move(data);
    message["timestamp"] = kTimestamp;
    return message.dump();
}

struct Event {
    const char* name;
    std::string (*system)();
    std::string (*library)();
};

const Event kEvents[] = {
    {"onUserJoined",
     [] {
         bjsonstr::JsonSeqObject data;
         data.insert("uid", bjsonstr::JsonValue(1234u));
         data.insert("elapsed", bjsonstr::JsonValue(567));
         return system_message("onUserJoined", 1, std::move(data));
     },
     [] {
         nlohmann::ordered_json data;
         data["uid"] = 1234u;
         data["elapsed"] = 567;
         return library_message("onUserJoined", 1, std::move(data));
     }},
    {"onJoinChannelSuccess",
     [] {
         bjsonstr::JsonSeqObject data;
         data.insert("channel", bjsonstr::JsonValue("room-of-the-evening-show"));
         data.insert("uid", bjsonstr::JsonValue(4000000001u));
         data.insert("elapsed", bjsonstr::JsonValue(1203));
         return system_message("onJoinChannelSuccess", 1, std::move(data));
     },
     [] {
         nlohmann::ordered_json data;
         data["channel"] = "room-of-the-evening-show";
         data["uid"] = 4000000001u;
         data["elapsed"] = 1203;
         return library_message("onJoinChannelSuccess", 1, std::move(data));
     }},
};

}  // namespace

int main() {
    for (const Event& event : kEvents) {
        if (event.system() != event.library()) {
            std::fprintf(stderr, "the two texts of %s differ:\n%s\n%s\n", event.name,
                         event.system().c_str(), event.library().c_str());
            return 1;
        }
        const auto [system, library] = bench::best_ns_per_call_of_both(
            kMessages, kRepeats, [&] { sink = event.system().size(); },
            [&] { sink = event.library().size(); });
        const std::string name = std::string("event message text, ") + event.name;
        bench::row(name.c_str(), system, "ns", "nlohmann::ordered_json", library, "ratio <= 1",
                   system <= library);
    }
    return 0;
}
