// The same two C functions the callshim benchmark calls, bound as a pybind11 user binds them:
// std::string texts, and the interpreter lock released around the C call.
#include <pybind11/pybind11.h>

#include <string>

extern "C" int agora_leave_channel();
extern "C" int agora_join_channel(const char* token, const char* channelId, const char* info,
                                  unsigned int uid);

namespace py = pybind11;

PYBIND11_MODULE(callshim_peer_pybind11, m) {
    m.def("leave_channel", [] {
        py::gil_scoped_release unlocked;
        return agora_leave_channel();
    });
    m.def("join_channel", [](const std::string& token, const std::string& channel,
                             const std::string& info, unsigned int uid) {
        py::gil_scoped_release unlocked;
        return agora_join_channel(token.c_str(), channel.c_str(), info.c_str(), uid);
    });
}
