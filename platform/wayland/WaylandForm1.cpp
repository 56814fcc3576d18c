/*
 * Builds the window on one Wayland connection and drives it. Open constructs it, and Start creates
 * the surface, its toplevel role and the pointer, flushes them and starts the pacer. The pacer
 * calls RunTicks, which advances the scene, marks what changed, commits it through Pump and queues
 * Settle when a close or an overdue frame callback needs acting on. While the pacer is paused, the
 * socket notifier calls Pump and Settle instead, and WatchConnection enables the notifier just
 * then. End is the one way out: it stops both and emits ended once.
 */
#include "WaylandForm1.h"

#include "SceneTicks.h"
#include "WaylandConnection.h"
#include "WaylandPointer.h"
#include "WaylandSurface.h"

#include <QSocketNotifier>

#include <linux/input-event-codes.h>

#include <bit>
#include <exception>
#include <utility>

namespace tuvralin {

// Returns null with failure set when the machine is big-endian or Start fails.
std::unique_ptr<WaylandForm1> WaylandForm1::Open(std::unique_ptr<WaylandConnection> connection, ScenePictures pictures,
                                                 const QIcon& icon, std::string& failure)
{
    // The buffers are XRGB8888, little-endian words: the scene's own layout only on such a machine.
    if constexpr (std::endian::native != std::endian::little) {
        failure = "the Wayland window needs a little-endian machine";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<WaylandForm1> form(new WaylandForm1(std::move(pictures), icon, std::move(connection)));
    if (!form->Start(failure))
        return nullptr;
    return form;
}

// scene_ takes labelPainter_, which is declared before it and so already built; the pacer's
// callback captures this, which is why the destructor stops it first.
WaylandForm1::WaylandForm1(ScenePictures pictures, const QIcon& icon, std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection))
    , scene_(std::move(pictures), labelPainter_)
    , titleBar_(Scene::ClientSize.width, icon)
    , pacer_([this](std::uint64_t ticks) { return RunTicks(ticks); })
{
}

WaylandForm1::~WaylandForm1()
{
    // Stopped first, so no tick reaches RunTicks while the members below are torn down.
    pacer_.Stop();
    // The notifier goes before the connection whose descriptor it watches.
    notifier_.reset();
    // The role and the pointer before the surface they belong to, the surface before the connection.
    pointer_.reset();
    toplevel_.reset();
    surface_.reset();
    connection_.reset();
}

bool WaylandForm1::Start(std::string& failure)
{
    // Until the compositor answers, the title bar is the program's where it offers none.
    surface_ = std::make_unique<WaylandSurface>(*connection_, frame_, menuBar_, titleBar_, !connection_->DecorationManager());
    // A close from the compositor only sets a flag: Pump then stops committing, and Settle ends
    // the window with status 0.
    toplevel_ = std::make_unique<WaylandToplevel>(*connection_, surface_->Surface(), surface_->LogicalSize(),
                                                  WaylandToplevel::Events{.close = [this] { closeAsked_ = true; }});
    pointer_ = std::make_unique<WaylandPointer>(*connection_, surface_->Surface(),
                                                [this](const WaylandPointer::Press& press) { OnPointer(press); });
    // On failure Open returns null and the destructor tears down the partly built window.
    if (!connection_->Flush()) {
        failure = connection_->Failure();
        return false;
    }

    notifier_ = std::make_unique<QSocketNotifier>(connection_->Descriptor(), QSocketNotifier::Read);
    // Pump reads and acts on the events; Settle then reacts to what they changed.
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        Pump();
        Settle();
    });
    // Nothing ticks until the compositor has configured the window and its first frame is sent.
    pacer_.SetUnseen(TickPacing::Unseen::Unmapped, true);
    // The pacer follows both watches, so either one's unseen state can hold the ticks back.
    pacer_.Follow(frames_);
    pacer_.Follow(screenSaver_);
    // A screen-saver change may pause or resume ticking, so the notifier's state is recomputed.
    connect(&screenSaver_, &UnseenWatch::changed, this, &WaylandForm1::WatchConnection);

    // The animation starts before the pacer, so the first tick finds it running; the notifier is
    // then enabled, since nothing ticks before the window is configured.
    Load();
    pacer_.Start();
    WatchConnection();
    return true;
}

void WaylandForm1::Load() { animation_.StartUp(); }

bool WaylandForm1::RunTicks(std::uint64_t ticks)
{
    // An exception from the animation ends the window with status 1 instead of escaping into the
    // pacer and Qt's event loop.
    try {
        surface_->SceneChanged(tuvralin::RunTicks(animation_, scene_, ticks));
    } catch (const std::exception& error) {
        End(1, std::string("the animation stopped: ") + error.what());
        return false;
    } catch (...) {
        End(1, "the animation stopped: unknown error");
        return false;
    }
    // Reading after the tick lets the commit in Pump take this tick's damage.
    Pump();
    // While ticking, only a window closed or no longer seen changes anything; that is acted on
    // after the tick, never inside it (a pause begun inside a tick would leave Timer1 running).
    if (surface_->FrameDone() && !frames_.Holds())
        surface_->TakeFrameDone();
    // A finished frame is consumed here unless frames_ holds, in which case Settle reports it.
    // settling_ keeps at most one Settle queued however many ticks pass before it runs.
    if ((closeAsked_ || surface_->FrameOverdue()) && !settling_) {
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
    // Once a close is asked, nothing more is drawn or committed; Settle ends the window.
    if (closeAsked_)
        return;
    // The program draws its own title bar only where the compositor decorates none. A new scale or
    // decoration that changes the logical size is passed on to the toplevel.
    if (surface_->Update(!toplevel_->DecoratedByCompositor()))
        toplevel_->SetSize(surface_->LogicalSize());
    if (titleBar_.SetActive(toplevel_->Active()))
        surface_->TitleBarChanged();
    // Commit does nothing until the toplevel is configured.
    surface_->Commit(*toplevel_);
    if (!connection_->Flush())
        End(1, connection_->Failure());
}

void WaylandForm1::Settle()
{
    if (ended_)
        return;
    if (closeAsked_) {
        End(0, {});
        return;
    }
    // The first configure unpauses the pacer; shown_ keeps that from happening twice.
    if (toplevel_->Configured() && !shown_) {
        shown_ = true;
        pacer_.SetUnseen(TickPacing::Unseen::Unmapped, false);
    }
    // A frame callback that arrived reports the window seen; one outstanding past its limit
    // reports it unseen.
    if (surface_->TakeFrameDone())
        frames_.Report(false);
    else if (surface_->FrameOverdue())
        frames_.Report(true);
    WatchConnection();
}

void WaylandForm1::WatchConnection()
{
    // While ticking, RunTicks reads the connection itself, so the notifier is enabled only while
    // the pacer is paused.
    if (notifier_ && !ended_)
        notifier_->setEnabled(pacer_.Paused());
}

void WaylandForm1::End(int status, const std::string& message)
{
    // Only the first call acts, so two failures in one Pump give one ended signal.
    if (ended_)
        return;
    ended_ = true;
    pacer_.Stop();
    if (notifier_)
        notifier_->setEnabled(false);
    emit ended(status, QString::fromStdString(message));
}

void WaylandForm1::OnPointer(const WaylandPointer::Press& press)
{
    // With no title bar of the program's own this is 0, so no press is inTitle, and the menu bar
    // is tested at the unshifted y.
    const double titleBottom = surface_->TitleHeight();
    const bool inTitle = press.y < titleBottom;
    if (press.down && press.button == BTN_LEFT) {
        if (inTitle) {
            const WaylandTitleBar::Part part = titleBar_.At(press.x, press.y);
            // On the caption, a left press starts an interactive move with the press's serial; on
            // a button it only shows it pressed.
            if (part == WaylandTitleBar::Part::Caption)
                toplevel_->Move(connection_->Seat(), press.serial);
            else if (titleBar_.SetPressed(part))
                surface_->TitleBarChanged();
        } else if (menuBar_.ItemContains(press.x, press.y - titleBottom) && menuBar_.SetPressed(true)) {
            surface_->MenuBarChanged();
        }
    } else if (press.down && press.button == BTN_RIGHT && inTitle) {
        toplevel_->ShowWindowMenu(connection_->Seat(), press.serial, static_cast<int>(press.x), static_cast<int>(press.y));
    } else if (!press.down) {
        // A button acts when released over itself, as buttons do.
        const WaylandTitleBar::Part pressed = titleBar_.Pressed();
        // A release acts only over the part that was pressed. A release sent because the pointer
        // left uses the pointer's last place.
        if (pressed != WaylandTitleBar::Part::None && inTitle && titleBar_.At(press.x, press.y) == pressed) {
            if (pressed == WaylandTitleBar::Part::Close)
                closeAsked_ = true;
            else
                toplevel_->Minimise();
        }
        // Every release clears both pressed states, whichever button it was.
        if (titleBar_.SetPressed(WaylandTitleBar::Part::None))
            surface_->TitleBarChanged();
        if (menuBar_.SetPressed(false))
            surface_->MenuBarChanged();
    }
}

} // namespace tuvralin
