#pragma once

#include "Geometry.h"
#include "Region.h"
#include "WaylandProxy.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>

namespace tuvralin {

/// One picture of the window in shared memory, in the surface's own pixel layout: 32-bit words of
/// 8-bit red, green and blue (XRGB8888 on a little-endian machine). The compositor may read it
/// from the commit that shows it until it releases it; only then is it written again.
class WaylandShmBuffer {
public:
    /// Null where the memory or the buffer cannot be had.
    static std::unique_ptr<WaylandShmBuffer> Create(wl_shm* shm, tuvralin::Size size);
    ~WaylandShmBuffer();
    WaylandShmBuffer(const WaylandShmBuffer&) = delete;
    WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

    wl_buffer* Buffer() const { return buffer_.get(); }
    tuvralin::Size Extent() const { return size_; }
    std::uint32_t* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width); }

    /// Whether the compositor may still read it.
    bool Busy() const { return busy_; }
    void SetBusy() { busy_ = true; }

    /// Device pixels that changed since this buffer was last brought up to date.
    Region& Stale() { return stale_; }

private:
    WaylandShmBuffer() = default;
    static void Released(void* data, wl_buffer* buffer);

    WaylandProxy<wl_buffer> buffer_;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    tuvralin::Size size_;
    bool busy_ = false;
    Region stale_;
};

} // namespace tuvralin
