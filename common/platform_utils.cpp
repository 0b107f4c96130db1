#include "platform_utils.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::string get_current_dir() {
    char buf[4096] = {};
    if (!getcwd(buf, sizeof buf)) return std::string();
    return buf;
}

bool is_path_exists(const char* path) { return path && access(path, F_OK) == 0; }

bool os_make_dirs(const char* path) {
    if (!path) return false;
    if (is_path_exists(path)) return true;
    // Walk the path once, making each folder in turn; a folder that already exists (or that
    // another process makes meanwhile) is fine, any other failure stops the walk. 0777 less the
    // process's umask is what `mkdir -p` gives.
    std::string dir(path);
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/') continue;
        if (dir[pos - 1] == '/') continue;
        std::string prefix = dir.substr(0, pos);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST && !is_path_exists(prefix.c_str()))
            break;
    }
    return is_path_exists(path);
}

std::string os_path_join(std::initializer_list<const char*> parts) {
    std::string joined;
    for (const char* part : parts) {
        if (part) joined += part;
        joined += '/';
    }
    if (!joined.empty()) joined.pop_back();
    return joined;
}
