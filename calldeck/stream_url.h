// URLs in log lines. A URL may carry credentials anywhere after its host: a user:password part,
// a stream key in its path, tokens and signatures in its query. Log lines show at most the
// scheme and the host; the engine and the host always get the full URL.
#pragma once

#include <string>

// A stream or inject URL as a log line shows it: "rtmp://host:1935/live/key?t=1" as
// "rtmp://host:1935***"; one with an "@" after "scheme://" as "rtmp://***"; one without
// "letters://" at its start as "***". A null or empty URL is the empty text.
std::string log_url(const char* url);

// An image URL (watermark, transcoding image) as a log line shows it: with a scheme as log_url;
// without one, a local file path (starting with "/", no "?" or "#") escaped as log_text does,
// anything else as "***". A null or empty URL is the empty text.
std::string log_image_url(const char* url);
