/*
 * Gives tests a port that refuses connections, the simulated engine's journal as text, and a reset
 * that also switches automatic events off.
 */
#include "sim_session.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rtcsim.h"

namespace sim_session {

int RefusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Port 0 let the system choose a free port; closing the socket unlistened leaves its number
    // refusing connections.
    close(fd);
    return ntohs(addr.sin_port);
}

std::string Journal() {
    // The first call only asks for the length; the second copies, with one extra character for the
    // terminating null.
    const int size = rtcsim_journal(nullptr, 0);
    std::string text(size + 1, '\0');
    rtcsim_journal(text.data(), size + 1);
    text.resize(size);
    return text;
}

void ResetEngine() {
    rtcsim_reset();
    rtcsim_set_auto(0);
}

}  // namespace sim_session
