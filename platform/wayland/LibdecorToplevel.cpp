#include "LibdecorToplevel.h"

#include "WaylandConnection.h"

namespace tuvralin {

namespace {

// libdecor's error callback gets the context alone; the toplevel that made it is found here.
// One window, one context: a plain pointer suffices and is cleared with the toplevel.
LibdecorToplevel*& ContextOwner()
{
    static LibdecorToplevel* owner = nullptr;
    return owner;
}

} // namespace

std::unique_ptr<LibdecorToplevel> LibdecorToplevel::Create(WaylandConnection& connection, wl_surface* surface,
                                                           Size size, Events events, std::string& failure)
{
    std::unique_ptr<LibdecorToplevel> self(new LibdecorToplevel(std::move(events)));
    self->size_ = size;
    // libdecor keeps pointers to these: they live as long as the program.
    static libdecor_interface contextInterface = [] {
        libdecor_interface callbacks{};
        callbacks.error = &LibdecorToplevel::Error;
        return callbacks;
    }();
    ContextOwner() = self.get();
    self->context_.reset(libdecor_new(connection.Display(), &contextInterface));
    if (!self->context_) {
        failure = "libdecor cannot decorate the window";
        return nullptr;
    }
    static libdecor_frame_interface frameInterface = [] {
        libdecor_frame_interface callbacks{};
        callbacks.configure = &LibdecorToplevel::Configure;
        callbacks.close = &LibdecorToplevel::Close;
        callbacks.commit = &LibdecorToplevel::Commit;
        callbacks.dismiss_popup = &LibdecorToplevel::DismissPopup;
        return callbacks;
    }();
    self->frame_.reset(libdecor_decorate(self->context_.get(), surface, &frameInterface, self.get()));
    if (!self->frame_) {
        failure = "libdecor cannot decorate the window";
        return nullptr;
    }
    libdecor_frame_set_title(self->frame_.get(), Caption);
    libdecor_frame_set_app_id(self->frame_.get(), AppId);
    // A fixed size: libdecor's title bar then has no maximise button, and no frame edge resizes.
    libdecor_frame_unset_capabilities(self->frame_.get(),
                                      static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
    libdecor_frame_set_min_content_size(self->frame_.get(), size.width, size.height);
    libdecor_frame_set_max_content_size(self->frame_.get(), size.width, size.height);
    libdecor_frame_map(self->frame_.get());
    return self;
}

LibdecorToplevel::~LibdecorToplevel()
{
    frame_.reset();
    context_.reset();
    if (ContextOwner() == this)
        ContextOwner() = nullptr;
}

void LibdecorToplevel::SetSize(Size size)
{
    if (size == size_)
        return;
    size_ = size;
    libdecor_frame_set_min_content_size(frame_.get(), size.width, size.height);
    libdecor_frame_set_max_content_size(frame_.get(), size.width, size.height);
    if (configured_)
        CommitFrame(nullptr);
}

void LibdecorToplevel::CommitFrame(libdecor_configuration* configuration)
{
    libdecor_state* state = libdecor_state_new(size_.width, size_.height);
    libdecor_frame_commit(frame_.get(), state, configuration);
    libdecor_state_free(state);
}

void LibdecorToplevel::Error(libdecor*, libdecor_error, const char* message)
{
    if (LibdecorToplevel* self = ContextOwner())
        self->events_.failed(std::string("libdecor: ") + (message ? message : "unknown error"));
}

void LibdecorToplevel::Configure(libdecor_frame*, libdecor_configuration* configuration, void* data)
{
    // The window keeps its one size whatever size or state the compositor suggests; the
    // configuration is acknowledged here, as libdecor asks, and the buffer follows.
    auto* self = static_cast<LibdecorToplevel*>(data);
    self->CommitFrame(configuration);
    self->configured_ = true;
    self->events_.configured();
}

void LibdecorToplevel::Close(libdecor_frame*, void* data) { static_cast<LibdecorToplevel*>(data)->events_.close(); }

void LibdecorToplevel::Commit(libdecor_frame*, void* data) { static_cast<LibdecorToplevel*>(data)->events_.commitNeeded(); }

void LibdecorToplevel::DismissPopup(libdecor_frame*, const char*, void*) {}

} // namespace tuvralin
