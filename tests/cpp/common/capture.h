// Captures what the process writes on standard output (fd 1) between start and finish.
#pragma once

#include <string>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores fd 1 and gives everything written since construction.
    std::string finish();

private:
    int saved_ = -1;
    int file_ = -1;
};
