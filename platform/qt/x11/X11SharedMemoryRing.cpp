#include "X11SharedMemoryRing.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "XcbReply.h"

namespace tuvralin {

namespace {

// Each rectangle starts on a cache line of its own.
constexpr std::uint64_t Alignment = 64;

// Passing a descriptor needs a local socket; over TCP, xcb would have to drop the connection.
bool LocalConnection(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// MIT-SHM 1.2 takes the segment as a descriptor, so nothing outlives the program by mistake.
bool ServerTakesDescriptors(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    const XcbReply<xcb_shm_query_version_reply_t> version{
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr)};
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

} // namespace

std::unique_ptr<X11SharedMemoryRing> X11SharedMemoryRing::Create(xcb_connection_t* connection, std::size_t bytes)
{
    if (!LocalConnection(connection) || !ServerTakesDescriptors(connection))
        return nullptr;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t capacity = (bytes + page - 1) / page * page;
    const int descriptor = memfd_create("tuvralin-frames", MFD_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(descriptor, static_cast<off_t>(capacity)) == 0)
        memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
        close(descriptor);
        return nullptr;
    }
    // xcb closes the descriptor once it is sent; the mapping keeps the memory.
    const std::uint32_t segment = xcb_generate_id(connection);
    const XcbReply<xcb_generic_error_t> error{
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, descriptor, 1))};
    if (error) {
        munmap(memory, capacity);
        return nullptr;
    }
    return std::unique_ptr<X11SharedMemoryRing>(
        new X11SharedMemoryRing(connection, segment, static_cast<std::uint8_t*>(memory), capacity));
}

X11SharedMemoryRing::X11SharedMemoryRing(xcb_connection_t* connection, std::uint32_t segment, std::uint8_t* memory,
                                         std::size_t capacity)
    : connection_(connection)
    , segment_(segment)
    , memory_(memory)
    , capacity_(capacity)
{
}

X11SharedMemoryRing::~X11SharedMemoryRing()
{
    for (const Fence& fence : fences_)
        xcb_discard_reply(connection_, fence.sequence);
    // The server keeps its own mapping until it has done the requests before the detach.
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    munmap(memory_, capacity_);
}

void X11SharedMemoryRing::Put(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, const PixelBuffer& image,
                              const Rect& rect)
{
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    // Half a ring at most per request, so that a put never waits for itself.
    const int rowsPerPut = static_cast<int>(std::max<std::size_t>(1, capacity_ / 2 / rowBytes));
    for (int top = rect.top; top < rect.Bottom(); top += rowsPerPut) {
        const int rows = std::min(rowsPerPut, rect.Bottom() - top);
        const std::size_t at = Reserve(rowBytes * static_cast<std::size_t>(rows));
        for (int y = 0; y < rows; ++y)
            std::memcpy(memory_ + at + static_cast<std::size_t>(y) * rowBytes,
                        image.Row(top + y) + rect.left, rowBytes);
        const auto width = static_cast<std::uint16_t>(rect.width);
        const auto height = static_cast<std::uint16_t>(rows);
        xcb_shm_put_image(connection_, drawable, gc, width, height, 0, 0, width, height,
                          static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(top), depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, static_cast<std::uint32_t>(at));
    }
}

std::size_t X11SharedMemoryRing::Reserve(std::size_t bytes)
{
    const std::uint64_t before = written_;
    std::uint64_t start = (written_ + Alignment - 1) / Alignment * Alignment;
    std::uint64_t at = start % capacity_;
    if (at + bytes > capacity_) {
        start += capacity_ - at;
        at = 0;
    }
    const std::uint64_t end = start + bytes;
    // The place held what was written one ring earlier; the end skipped on wrapping held nothing.
    const std::uint64_t needed = std::min(end > capacity_ ? end - capacity_ : 0, before);
    CollectFences(false);
    while (read_ < needed) {
        if (fences_.empty() || fences_.back().covers < needed)
            SendFence();
        xcb_flush(connection_);
        CollectFences(true);
    }
    written_ = end;
    return static_cast<std::size_t>(at);
}

void X11SharedMemoryRing::EndOfBatch()
{
    CollectFences(false);
    if (written_ - fencedAt_ >= capacity_ / 2)
        SendFence();
}

void X11SharedMemoryRing::SendFence()
{
    fences_.push_back({xcb_get_input_focus(connection_).sequence, written_});
    fencedAt_ = written_;
}

void X11SharedMemoryRing::CollectFences(bool wait)
{
    while (!fences_.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (wait) {
            reply = xcb_wait_for_reply(connection_, fences_.front().sequence, &error);
        } else if (!xcb_poll_for_reply(connection_, fences_.front().sequence, &reply, &error)) {
            return;
        }
        // Only the arrival counts.
        const XcbReply<void> answered{reply};
        const XcbReply<xcb_generic_error_t> failed{error};
        // A lost connection answers every fence: Qt ends the program on its own then.
        read_ = std::max(read_, fences_.front().covers);
        fences_.pop_front();
        wait = false;
    }
}

} // namespace tuvralin
