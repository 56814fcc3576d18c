#include "Form1.h"

#include "QtPixels.h"
#include "SceneTicks.h"
#include "SceneView.h"
#include "ScreenSaverWatch.h"
#include "X11VisibilityWatch.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tuvralin {

namespace {

// Where the client area is designed to stand on the screen: 2025, 2115 twips.
constexpr QPoint DesignedClientPlace{135, 141};
// How much taller than it needs the menu bar may grow to end on a whole device pixel.
constexpr int MenuBarGrowth = 8;

// `outer` moved the least needed to lie inside `available`; where it cannot fit, its top-left
// corner stays visible.
QRect MovedInside(QRect outer, const QRect& available)
{
    outer.moveLeft(std::max(std::min(outer.left(), available.right() + 1 - outer.width()), available.left()));
    outer.moveTop(std::max(std::min(outer.top(), available.bottom() + 1 - outer.height()), available.top()));
    return outer;
}

} // namespace

Form1::Form1(ScenePictures pictures, ScreenPath path, QWidget* parent)
    : QMainWindow(parent)
    , scene_(std::move(pictures), labelPainter_)
    , pacer_([this](std::uint64_t ticks) { return RunTicks(ticks); })
{
    // A fixed-size window: a maximise button would do nothing, so none is offered.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Тувралин"));
    // The menu bar is part of the window, whose place and layout count its height: it is never
    // handed to a desktop's global menu (Plasma's, Unity's), where it would leave the window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // One item with nothing under it; choosing it does nothing.
    menuBar()->addAction(QStringLiteral("Зарбик"));

    view_ = new SceneView(scene_, path, this);
    setCentralWidget(view_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // A desktop repaint (window uncovered or restored) arrives as an expose of a native window:
    // this one, or the client area's own where it has one.
    winId();
    windowHandle()->installEventFilter(this);
    AlignClientToDevicePixels();
    connect(windowHandle(), &QWindow::screenChanged, this, &Form1::AlignClientToDevicePixels);
    if (QWindow* client = view_->windowHandle())
        client->installEventFilter(this);
    PlaceOnScreen();
    WatchWhetherSeen();

    Load();
    pacer_.Start();
}

void Form1::Load() { animation_.StartUp(); }

void Form1::AlignClientToDevicePixels()
{
    // Qt rounds the window's size and the client area's place and size to device pixels each on
    // its own. Where the client area's top falls inside a device pixel, the window's last device
    // row lies below the client area and nothing ever paints it. With a menu bar whose height is
    // a whole number of device pixels, the client area starts and ends on device pixels.
    const qreal ratio = view_->DeviceRatio();
    const int natural = menuBar()->sizeHint().height();
    int chosen = natural;
    for (int height = natural; height <= natural + MenuBarGrowth; ++height) {
        if (std::abs(height * ratio - std::round(height * ratio)) < 1e-6) {
            chosen = height;
            break;
        }
    }
    menuBar()->setFixedHeight(chosen);
    // Qt asks the window manager to size the window in steps of the rounded scale factor from a
    // base of 0, and openbox then cuts a fractional-scale window to a whole step: with the base
    // at the fixed size, no step is ever taken.
    adjustSize();
    setBaseSize(size());
}

void Form1::RunTick() { RunTicks(1); }

bool Form1::RunTicks(std::uint64_t ticks)
{
    QString failure;
    try {
        view_->Show(tuvralin::RunTicks(animation_, scene_, ticks));
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    pacer_.Stop();
    emit tickFailed(failure);
    return false;
}

void Form1::WatchWhetherSeen()
{
    // Each way of telling, through one route; unmapped comes with Qt's expose events. The X
    // server's visibility (told only on X11) and the screen saver (only with a session bus).
    pacer_.Follow(*new X11VisibilityWatch(*windowHandle(), this));
    pacer_.Follow(*new ScreenSaverWatch(this));
}

void Form1::PlaceOnScreen()
{
    // Only X11 lets a program place its own window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QScreen* screen = QGuiApplication::screenAt(DesignedClientPlace);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The geometry of a window excludes its frame: the client area itself goes to its place,
    // unless the whole window, frame included, would then not fit the screen.
    const QMargins frame = windowHandle()->frameMargins();
    const QMargins menu(0, menuBar()->minimumHeight(), 0, 0);  // fixed by AlignClientToDevicePixels()
    const QRect client(DesignedClientPlace, view_->size());
    const QRect outer = MovedInside(client.marginsAdded(menu + frame), screen->availableGeometry());
    setGeometry(outer.marginsRemoved(frame));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose) {
        const auto* window = static_cast<QWindow*>(watched);
        if (window == windowHandle() && !window->isExposed()) {
            pacer_.SetUnseen(TickPacer::Unseen::Unmapped, true);
        } else if (window->isExposed()) {
            pacer_.SetUnseen(TickPacer::Unseen::Unmapped, false);
            if (!placedInFrame_ && window == windowHandle()) {
                // The window manager's frame is known from the first expose on.
                placedInFrame_ = true;
                PlaceOnScreen();
            }
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            DesktopRepaint(window, static_cast<QExposeEvent*>(event)->region());
            QT_WARNING_POP
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::DesktopRepaint(const QWindow* window, const QRegion& exposed)
{
    // The desktop's repaint shows background and elements only: the scenery shapes are not
    // kept, so they vanish there until the next tick draws them.
    const QRegion area = window == view_->windowHandle() ? exposed : exposed.translated(-view_->mapTo(this, QPoint(0, 0)));
    const QRegion inside = area & view_->rect();
    if (!inside.isEmpty())
        scene_.RepaintArea(FromQRegion(inside));
    view_->Show(scene_.Repaint());
}

} // namespace tuvralin
