// On X11 the client area is a native window of its own and the scene's pixels go straight to the
// server, bypassing Qt's backing store. That must never cost a pixel: read back from the server at
// any moment, the client window shows exactly the frame after some tick, as the real scene ticked
// in the test gives it, also just after the desktop asked for a repaint (uncovered, restored).
// And the first thing the desktop sees of the window is the scene, not an unpainted black area.

#include "ProgramWindow.h"
#include "ReferenceScene.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <signal.h>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);

// The tick that the client window shows now, at or after `reference`'s, and no later than
// `last`. A grab can fall between two image requests of one tick and show half of each, so a
// grab that matches nothing is taken again a few times before the search gives up.
long ShownTick(ProgramWindow& program, ReferenceScene& reference, long last, QImage* seen = nullptr)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QImage grab = program.GrabClient();
        const long tick = reference.Find(grab, 1, last);
        if (seen)
            *seen = grab;
        if (tick >= 0)
            return tick;
        QThread::msleep(7);
    }
    return -1;
}

TEST(DirectPresentTest, ClientWindowShowsExactlyTheFramesOfTheTicks)
{
    ProgramWindow program;
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    QElapsedTimer running;
    running.start();

    const std::uint32_t client = program.ClientWindow();
    ASSERT_NE(client, 0u) << "the client area is a native window of its own on X11";
    EXPECT_EQ(program.Probe().Geometry(client), program.ClientArea());

    ReferenceScene reference;
    const auto expectShown = [&](const char* when) {
        QImage seen;
        const long last = running.elapsed() / 30 + 100;
        const long tick = ShownTick(program, reference, last, &seen);
        EXPECT_GE(tick, 0) << when << ": the window shows no tick's frame up to tick " << last;
        if (tick < 0)
            seen.save(QStringLiteral("direct-present-%1.png").arg(QString::fromLatin1(when).section(' ', 0, 0)));
        return tick;
    };

    // The walk, the climb, the flight and the coffin of the first cycle, and into the second.
    for (const int at : {400, 2300, 3500, 5000, 7000}) {
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, at - running.elapsed())));
        expectShown("while ticking");
    }

    // Another window over half the scene, then away again: the uncovered part is repainted
    // without the shapes, which the next tick draws back.
    const QRect area = program.ClientArea();
    const std::uint32_t cover =
        program.Probe().CoverWith(QRect(area.topLeft() + QPoint(100, 80), QSize(400, 400)), qRgb(255, 0, 255));
    QThread::msleep(300);
    program.Probe().Unmap(cover);
    QThread::msleep(100);
    expectShown("after an uncover");

    // Minimised and restored, as a window manager does it: unmapped, then mapped again.
    program.Probe().Unmap(program.Window());
    QThread::msleep(300);
    program.Probe().Map(program.Window());
    QThread::msleep(100);
    expectShown("after a restore");
    EXPECT_EQ(program.Program().state(), QProcess::Running);
}

// Stopped the moment its window is mapped, the program cannot paint: what the server shows then
// is what the desktop gets before any paint, and that must already be the scene.
TEST(DirectPresentTest, FirstFrameTheDesktopSeesIsTheScene)
{
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Running());
    xcb_connection_t* connection = xcb_connect(xvfb.Display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);

    QTemporaryDir runtime;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.insert(QStringLiteral("DISPLAY"), xvfb.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TUVRALIN), {});
    ASSERT_TRUE(program.waitForStarted(5000));

    // The program maps exactly one window of its own at the root: its top-level window.
    bool stopped = false;
    QElapsedTimer waited;
    waited.start();
    while (!stopped && waited.elapsed() < 15000) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            QThread::usleep(200);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            ::kill(static_cast<pid_t>(program.processId()), SIGSTOP);
            stopped = true;
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    ASSERT_TRUE(stopped) << "the window was never mapped";

    X11Probe probe(xvfb.Display());
    const std::uint32_t window = probe.WaitForWindow(QStringLiteral("Тувралин"), 2000);
    ASSERT_NE(window, 0u);
    const QRect frame = probe.Geometry(window);
    const QImage client = probe.Grab(QRect(frame.left(), frame.bottom() - 526, 747, 527));
    ::kill(static_cast<pid_t>(program.processId()), SIGCONT);
    ASSERT_FALSE(client.isNull());

    // The first frame, or, where the program's first ticks went out with the window's map
    // request, the frame of one of them: the scene in any case, never an unpainted area.
    ReferenceScene reference;
    EXPECT_GE(reference.Find(client, 1, 10), 0)
        << "what the desktop showed before the program could paint is not the scene";
    EXPECT_EQ(client.pixel(5, 5), Face) << "the face colour, not an unpainted window";
    program.kill();
    program.waitForFinished(5000);
}

} // namespace
