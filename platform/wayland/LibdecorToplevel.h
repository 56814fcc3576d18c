#pragma once

#include "WaylandToplevel.h"

#include <libdecor.h>

#include <memory>

namespace tuvralin {

class WaylandConnection;

/// The toplevel with a title bar and frame that libdecor draws in the program (its cairo
/// plugin), for compositors that draw none of their own (Weston, Mutter, cage): the caption, the
/// minimise and close buttons, no maximise button since the size is fixed. libdecor's objects are
/// on the connection's one queue, so its events run in the window's own reading of it.
class LibdecorToplevel final : public WaylandToplevel {
public:
    /// Null, with one line in `failure`, where libdecor cannot decorate the surface.
    static std::unique_ptr<LibdecorToplevel> Create(WaylandConnection& connection, wl_surface* surface, Size size,
                                                    Events events, std::string& failure);
    ~LibdecorToplevel() override;
    LibdecorToplevel(const LibdecorToplevel&) = delete;
    LibdecorToplevel& operator=(const LibdecorToplevel&) = delete;

    void SetSize(Size size) override;
    bool Configured() const override { return configured_; }
    void PrepareCommit() override {}

private:
    explicit LibdecorToplevel(Events events) : events_(std::move(events)) {}
    void CommitFrame(libdecor_configuration* configuration);

    static void Error(libdecor* context, libdecor_error error, const char* message);
    static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
    static void Close(libdecor_frame* frame, void* data);
    static void Commit(libdecor_frame* frame, void* data);
    static void DismissPopup(libdecor_frame* frame, const char* seat, void* data);

    struct ContextDeleter {
        void operator()(libdecor* context) const { libdecor_unref(context); }
    };
    struct FrameDeleter {
        void operator()(libdecor_frame* frame) const { libdecor_frame_unref(frame); }
    };

    Events events_;
    Size size_;
    std::unique_ptr<libdecor, ContextDeleter> context_;
    std::unique_ptr<libdecor_frame, FrameDeleter> frame_;
    bool configured_ = false;
};

} // namespace tuvralin
