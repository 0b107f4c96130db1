#include "stream_url.h"

#include <algorithm>

#include "py_handler.h"

namespace {

constexpr char kHidden[] = "***";

// The path with its last non-empty segment hidden ("/live/key" as "/live/***").
std::string hide_last_segment(std::string path) {
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        return path;
    }
    const size_t slash = path.find_last_of('/', end);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    path.replace(begin, end + 1 - begin, kHidden);
    return path;
}

}  // namespace

std::string log_url(const char* url) {
    if (!url) {
        return std::string();
    }
    const std::string text(url);
    std::string shown;
    // The authority follows "://"; without a scheme, a first segment with an '@' is one too.
    const size_t scheme = text.find("://");
    const size_t authorityBegin = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = std::min(text.find_first_of("/?#", authorityBegin), text.size());
    const std::string authority = text.substr(authorityBegin, authorityEnd - authorityBegin);
    const size_t at = authority.rfind('@');
    size_t pathBegin = 0;
    if (scheme != std::string::npos || at != std::string::npos) {
        shown = text.substr(0, authorityBegin);
        shown += at == std::string::npos ? authority : kHidden + authority.substr(at);
        pathBegin = authorityEnd;
    }
    const size_t pathEnd = std::min(text.find_first_of("?#", pathBegin), text.size());
    shown += hide_last_segment(text.substr(pathBegin, pathEnd - pathBegin));
    if (pathEnd < text.size()) {
        shown += text[pathEnd];
        if (pathEnd + 1 < text.size()) {
            shown += kHidden;
        }
    }
    return log_text(shown.c_str());
}
