#pragma once

#include "Geometry.h"
#include "PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

struct xcb_connection_t;

namespace tuvralin {

/// Pixels for the X server through a memory segment shared with it (MIT-SHM), so that a tick's
/// image requests carry a few bytes each instead of the pixels themselves, and never block on
/// the socket.
///
/// The segment is a ring: each rectangle's rows are packed at the next free place. A part of the
/// ring is written again only once the server is known to have read what it held: now and then a
/// request with a reply goes out behind the puts (a fence), and its reply says the server has
/// done everything before it. Fences come every half ring, about once a second, so the
/// program's threads wake up for them no more than that; a put waits for one only when the
/// server is half a ring behind.
class X11SharedMemoryRing {
public:
    /// A ring that holds at least `bytes`; null where the server cannot share memory with this
    /// program (no MIT-SHM 1.2, a remote display, an attach refused).
    static std::unique_ptr<X11SharedMemoryRing> Create(xcb_connection_t* connection, std::size_t bytes);
    ~X11SharedMemoryRing();
    X11SharedMemoryRing(const X11SharedMemoryRing&) = delete;
    X11SharedMemoryRing& operator=(const X11SharedMemoryRing&) = delete;

    std::size_t Capacity() const { return capacity_; }
    /// Copies `rect` of `image` (32-bit pixels) into the ring and asks the server to put it at
    /// the same place in `drawable`.
    void Put(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, const PixelBuffer& image, const Rect& rect);
    /// After the requests of one presentation: sends a fence if half a ring went out since the
    /// last one.
    void EndOfBatch();

private:
    X11SharedMemoryRing(xcb_connection_t* connection, std::uint32_t segment, std::uint8_t* memory, std::size_t capacity);
    /// Where `bytes` may be written, once the server has read what was there.
    std::size_t Reserve(std::size_t bytes);
    void SendFence();
    /// Takes in the replies of fences that have arrived; with `wait`, waits for the oldest.
    void CollectFences(bool wait);

    struct Fence {
        unsigned int sequence;
        std::uint64_t covers;  // everything written before this has been read once it replies
    };

    xcb_connection_t* connection_;
    std::uint32_t segment_;
    std::uint8_t* memory_;
    std::size_t capacity_;
    std::uint64_t written_ = 0;   // bytes handed out since the ring was made, wasted ends included
    std::uint64_t read_ = 0;      // the server has read everything below this
    std::uint64_t fencedAt_ = 0;  // what the newest fence covers
    std::deque<Fence> fences_;
};

} // namespace tuvralin
