#pragma once

#include <cstdlib>
#include <memory>

namespace tuvralin {

/// Frees what xcb allocated for the caller (replies, errors, events) with free(), as xcb asks.
struct XcbFree {
    void operator()(void* allocated) const { std::free(allocated); }
};

/// An xcb reply, error or event, owned: freed when it goes out of scope.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace tuvralin
