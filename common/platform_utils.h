// Path helpers for the local file system ("/" as separator). A null path or part is taken as
// the empty text.
#pragma once

#include <initializer_list>
#include <string>

// The current working directory (at most 4095 characters); empty when it cannot be determined.
std::string get_current_dir();

// True when something exists at the path and can be reached.
bool is_path_exists(const char* path);

// Creates the folder and every missing parent with mkdir(2), as `mkdir -p` would; true when the
// path exists afterwards.
bool os_make_dirs(const char* path);

// The parts joined with "/", nothing normalised: {"a", "b"} gives "a/b".
std::string os_path_join(std::initializer_list<const char*> parts);
