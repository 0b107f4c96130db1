#include "stream_url.h"

#include "py_handler.h"

namespace {

constexpr char kHidden[] = "***";

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_host_char(char c) { return is_letter(c) || is_digit(c) || c == '.' || c == '-' || c == '_'; }

// The length of "letters://" at the start of the text, 0 when there is none.
size_t scheme_length(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && is_letter(text[i])) {
        ++i;
    }
    return i > 0 && text.compare(i, 3, "://") == 0 ? i + 3 : 0;
}

// The length of the host at text[at]: a run of letters, digits, '.', '-' and '_', or a bracketed
// IPv6 address, then ":digits" for a port; 0 when there is none.
size_t host_length(const std::string& text, size_t at) {
    size_t i = at;
    if (i < text.size() && text[i] == '[') {
        ++i;
        while (i < text.size() && (is_hex_digit(text[i]) || text[i] == ':' || text[i] == '.')) {
            ++i;
        }
        if (i == text.size() || text[i] != ']') {
            return 0;
        }
        ++i;
    } else {
        while (i < text.size() && is_host_char(text[i])) {
            ++i;
        }
    }
    if (i == at) {
        return 0;
    }
    if (i + 1 < text.size() && text[i] == ':' && is_digit(text[i + 1])) {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
        }
    }
    return i - at;
}

// A URL with a scheme: the scheme and host, everything after them hidden.
std::string scheme_and_host(const std::string& text, size_t scheme) {
    if (text.find('@', scheme) != std::string::npos) {
        return text.substr(0, scheme) + kHidden;
    }
    const size_t end = scheme + host_length(text, scheme);
    std::string shown = text.substr(0, end);
    if (end < text.size()) {
        shown += kHidden;
    }
    return shown;
}

}  // namespace

std::string log_url(const char* url) {
    if (!url || !*url) {
        return std::string();
    }
    const std::string text(url);
    const size_t scheme = scheme_length(text);
    return scheme ? scheme_and_host(text, scheme) : kHidden;
}

std::string log_image_url(const char* url) {
    if (!url || !*url) {
        return std::string();
    }
    const std::string text(url);
    const size_t scheme = scheme_length(text);
    if (scheme) {
        return scheme_and_host(text, scheme);
    }
    if (text[0] == '/' && text.find_first_of("?#") == std::string::npos) {
        return log_text(url);
    }
    return kHidden;
}
