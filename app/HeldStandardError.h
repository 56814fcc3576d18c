#pragma once

#include <string>

namespace tuvralin {

/// Holds back what is written straight to standard error (file descriptor 2) between Begin()
/// and End(): libraries such as libxcb and libwayland-client write there without going through
/// Qt. End() puts the real standard error back and returns the text held. Where the kernel has
/// no anonymous memory files, nothing is held and End() returns nothing.
class HeldStandardError {
public:
    HeldStandardError() = default;
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;
    ~HeldStandardError();

    void Begin();
    std::string End();

private:
    int saved_ = -1;  // the real standard error while it is held
    int held_ = -1;   // the memory file that takes its place
};

} // namespace tuvralin
