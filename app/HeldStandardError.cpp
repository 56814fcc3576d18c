/*
 * Swaps file descriptor 2 for an anonymous memory file between Begin and End, then reads that file
 * back from its start. The destructor calls End, so the real standard error returns even without
 * an explicit End.
 */
#include "HeldStandardError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace tuvralin {

HeldStandardError::~HeldStandardError()
{
    End();
}

void HeldStandardError::Begin()
{
    if (held_ >= 0)
        return;
    // Text buffered before Begin goes to the real standard error, not to the memory file.
    std::fflush(stderr);
    held_ = memfd_create("held-stderr", MFD_CLOEXEC);
    if (held_ < 0)
        return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            close(saved_);
        close(held_);
        saved_ = held_ = -1;
    }
}

std::string HeldStandardError::End()
{
    if (held_ < 0)
        return {};
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // The writes through descriptor 2 moved the shared file offset to the end, so reading
        // needs an explicit offset from zero.
        const ssize_t n = pread(held_, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    close(held_);
    saved_ = held_ = -1;
    return text;
}

} // namespace tuvralin
