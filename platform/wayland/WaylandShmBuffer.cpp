#include "WaylandShmBuffer.h"

#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

namespace tuvralin {

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::Create(wl_shm* shm, tuvralin::Size size)
{
    if (size.IsEmpty())
        return nullptr;
    std::unique_ptr<WaylandShmBuffer> self(new WaylandShmBuffer);
    const int stride = size.width * 4;
    self->bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
    const int fd = memfd_create("tuvralin-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, static_cast<off_t>(self->bytes_)) != 0) {
        close(fd);
        return nullptr;
    }
    // The compositor maps it too: its size is sealed, so it can never be cut under it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    void* pixels = mmap(nullptr, self->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    self->pixels_ = static_cast<std::uint32_t*>(pixels);
    self->size_ = size;
    {
        // The buffer keeps the memory; the pool is not needed again.
        const WaylandProxy<wl_shm_pool> pool{
            wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(self->bytes_))};
        close(fd);
        self->buffer_.reset(wl_shm_pool_create_buffer(pool.get(), 0, size.width, size.height, stride, WL_SHM_FORMAT_XRGB8888));
    }
    if (!self->buffer_)
        return nullptr;
    static const wl_buffer_listener listener = {&WaylandShmBuffer::Released};
    wl_buffer_add_listener(self->buffer_.get(), &listener, self.get());
    // A new buffer has nothing in it yet.
    self->stale_ = Rect(0, 0, size.width, size.height);
    return self;
}

void WaylandShmBuffer::Released(void* data, wl_buffer*) { static_cast<WaylandShmBuffer*>(data)->busy_ = false; }

WaylandShmBuffer::~WaylandShmBuffer()
{
    buffer_.reset();
    if (pixels_)
        munmap(pixels_, bytes_);
}

} // namespace tuvralin
