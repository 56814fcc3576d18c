#include "WaylandForm1.h"

#include "LibdecorToplevel.h"
#include "SceneTicks.h"
#include "WaylandConnection.h"
#include "WaylandPointer.h"
#include "WaylandSurface.h"
#include "XdgToplevel.h"

#include <QSocketNotifier>

#include <bit>
#include <exception>
#include <utility>

namespace tuvralin {

std::unique_ptr<WaylandForm1> WaylandForm1::Open(ScenePictures pictures, std::string& failure)
{
    // The buffers are XRGB8888, little-endian words: the scene's own layout only on such a machine.
    if constexpr (std::endian::native != std::endian::little) {
        failure = "the Wayland window needs a little-endian machine";
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Connect(failure);
    if (!connection)
        return nullptr;
    std::unique_ptr<WaylandForm1> form(new WaylandForm1(std::move(pictures), std::move(connection)));
    if (!form->Start(failure))
        return nullptr;
    return form;
}

WaylandForm1::WaylandForm1(ScenePictures pictures, std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection))
    , scene_(std::move(pictures), labelPainter_)
    , pacer_([this](std::uint64_t ticks) { return RunTicks(ticks); })
{
}

WaylandForm1::~WaylandForm1()
{
    pacer_.Stop();
    notifier_.reset();
    // The role and the pointer before the surface they belong to, the surface before the connection.
    pointer_.reset();
    toplevel_.reset();
    surface_.reset();
    connection_.reset();
}

bool WaylandForm1::Start(std::string& failure)
{
    surface_ = std::make_unique<WaylandSurface>(*connection_, frame_, menuBar_);
    events_ = {
        .configured = [] {},
        .close = [this] { closeAsked_ = true; },
        .commitNeeded = [this] { commitNeeded_ = true; },
        .failed = [this](const std::string& why) { failure_ = why; },
    };
    // The compositor's own title bar where it offers one; otherwise libdecor draws it.
    toplevel_ = XdgToplevel::Create(*connection_, surface_->Surface(), surface_->LogicalSize(), events_);
    if (!toplevel_)
        toplevel_ = LibdecorToplevel::Create(*connection_, surface_->Surface(), surface_->LogicalSize(), events_, failure);
    if (!toplevel_)
        return false;
    pointer_ = std::make_unique<WaylandPointer>(*connection_, surface_->Surface(), [this](bool pressed, double x, double y) {
        if (menuBar_.SetPressed(pressed && menuBar_.ItemContains(x, y)))
            surface_->MenuBarChanged();
    });
    if (!connection_->Flush()) {
        failure = connection_->Failure();
        return false;
    }

    notifier_ = std::make_unique<QSocketNotifier>(connection_->Descriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        Pump();
        Settle();
    });
    // Nothing ticks until the compositor has configured the window and its first frame is sent.
    pacer_.SetUnseen(TickPacing::Unseen::Unmapped, true);
    pacer_.Follow(frames_);
    pacer_.Follow(screenSaver_);
    connect(&screenSaver_, &UnseenWatch::changed, this, &WaylandForm1::WatchConnection);

    Load();
    pacer_.Start();
    WatchConnection();
    return true;
}

void WaylandForm1::Load() { animation_.StartUp(); }

bool WaylandForm1::RunTicks(std::uint64_t ticks)
{
    try {
        surface_->SceneChanged(tuvralin::RunTicks(animation_, scene_, ticks));
    } catch (const std::exception& error) {
        End(1, std::string("the animation stopped: ") + error.what());
        return false;
    } catch (...) {
        End(1, "the animation stopped: unknown error");
        return false;
    }
    Pump();
    // Whether the window is still seen is acted on after the tick, never inside it.
    if (!settling_) {
        settling_ = true;
        QMetaObject::invokeMethod(this, [this] {
            settling_ = false;
            Settle();
        }, Qt::QueuedConnection);
    }
    return !ended_;
}

void WaylandForm1::Pump()
{
    if (ended_)
        return;
    if (!connection_->Pump()) {
        End(1, connection_->Failure());
        return;
    }
    if (!failure_.empty() || closeAsked_)
        return;
    if (toplevel_->DecorationsRefused()) {
        // Nothing was attached to the surface yet, so it may take another xdg_surface: libdecor's.
        toplevel_.reset();
        std::string failure;
        toplevel_ = LibdecorToplevel::Create(*connection_, surface_->Surface(), surface_->LogicalSize(), events_, failure);
        if (!toplevel_) {
            End(1, failure);
            return;
        }
    }
    if (surface_->UpdateScale())
        toplevel_->SetSize(surface_->LogicalSize());
    surface_->Commit(*toplevel_, std::exchange(commitNeeded_, false));
    if (!connection_->Flush())
        End(1, connection_->Failure());
}

void WaylandForm1::Settle()
{
    if (ended_)
        return;
    if (!failure_.empty()) {
        End(1, failure_);
        return;
    }
    if (closeAsked_) {
        End(0, {});
        return;
    }
    if (toplevel_->Configured() && !shown_) {
        shown_ = true;
        pacer_.SetUnseen(TickPacing::Unseen::Unmapped, false);
    }
    if (surface_->TakeFrameDone())
        frames_.Report(false);
    else if (surface_->FrameOverdue())
        frames_.Report(true);
    WatchConnection();
}

void WaylandForm1::WatchConnection()
{
    if (notifier_ && !ended_)
        notifier_->setEnabled(pacer_.Paused());
}

void WaylandForm1::End(int status, const std::string& message)
{
    if (ended_)
        return;
    ended_ = true;
    pacer_.Stop();
    if (notifier_)
        notifier_->setEnabled(false);
    emit ended(status, QString::fromStdString(message));
}

} // namespace tuvralin
