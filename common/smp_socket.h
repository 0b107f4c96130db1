// The client side of the local event socket: one TCP connection to the host's listener on
// 127.0.0.1. Each message goes out as its length (4 bytes, little-endian) followed by its bytes.
#pragma once

#include <mutex>

// The socket descriptor: 0 never opened (or closed), -1 the last open could not create a socket,
// otherwise the socket of the last open, connected or not.
extern "C" __attribute__((visibility("default"))) int cs;

// Held by every write for the whole message, and by open and close while they change cs.
extern std::mutex sendMtx;

// Closes the earlier connection, then connects to 127.0.0.1 on the low 16 bits of port, giving
// up after 3 seconds; true when connected.
bool rtc_open_client_socket(int port);

// Sends one framed message; gives the number of message bytes sent (0 when nothing was open).
int rtc_write_buffer(const char* buffer, int length);

// Closes the socket; true when a descriptor was closed.
bool rtc_close_client_socket();
