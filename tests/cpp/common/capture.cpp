/*
 * Points fd 1 at a temporary file whose name is already unlinked, then restores it and reads the
 * file back; saved_ at -1 marks a finished capture, so the destructor's call after finish does
 * nothing more.
 */
#include "capture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

StdoutCapture::StdoutCapture() {
    char path[] = "/tmp/stdout-capture-XXXXXX";
    file_ = mkstemp(path);
    if (file_ < 0) abort();
    unlink(path);
    fflush(stdout);
    saved_ = dup(1);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    std::string text;
    if (saved_ < 0) return text;
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    char buf[4096];
    off_t offset = 0;
    ssize_t n;
    while ((n = pread(file_, buf, sizeof buf, offset)) > 0) {
        text.append(buf, static_cast<size_t>(n));
        offset += n;
    }
    close(file_);
    file_ = -1;
    return text;
}
