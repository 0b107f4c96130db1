// Stream URLs in log lines. A stream URL carries credentials: a user:password part, a query
// (tokens, signatures) and, as the last path segment, the stream key. Log lines show the URL
// with each of them replaced by "***"; the engine and the host always get the full URL.
#pragma once

#include <string>

// The URL as a log line shows it: "rtmp://user:pw@host/live/key?t=1" as
// "rtmp://***@host/live/***?***", control characters escaped; a null URL as the empty text.
std::string log_url(const char* url);
