// The program on a Wayland-only desktop: with WAYLAND_DISPLAY set and no DISPLAY its window is
// its own Wayland client, not Qt's (Qt runs offscreen, its Wayland platform never loaded, none of
// its reader threads), titled Тувралин with the desktop entry's app id, with a title bar (Weston
// draws none, so the program draws its own in its own surface) and the menu bar above the client
// area. It draws the scene, keeps animating and ends with status 0 on SIGTERM; when the compositor
// dies under it, it ends with status 1 and one line saying so, as it does when the X server goes
// away.
//
// The compositor is a private headless Weston with the pixman renderer, started with --debug so
// that its own tools may look in: weston-debug's scene graph names each window's title, app id,
// client PID and place on the output, and weston-screenshooter grabs what the compositor actually
// composited. Weston places new windows at random, hence the client area is found from the
// window's place in the scene graph rather than assumed.

#include "WaylandProgram.h"
#include "WestonServer.h"
#include "WestonToplevel.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
const QSize ClientSize(747, 527);

QString Maps(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits for the program's one toplevel to be mapped at the window's size.
std::optional<WestonToplevel> WaitForWindow(WestonServer& weston, WaylandProgram& program, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && program.Running()) {
        const QList<WestonToplevel> views = ToplevelsOf(weston.SceneGraph(), program.Pid());
        if (views.size() == 1 && views.first().surface.height() > ClientSize.height())
            return views.first();
        EXPECT_LE(views.size(), 1) << "one window only";
        QThread::msleep(100);
    }
    return std::nullopt;
}

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(WaylandWindowTest, ItsOwnClientWithTitleBarAndMenuBarDrawsAnimatesAndEndsOnSigterm)
{
    WestonServer weston;
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    WaylandProgram program(weston.Socket(), weston.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    const std::optional<WestonToplevel> window = WaitForWindow(weston, program, 10000);
    ASSERT_TRUE(window) << "no window of the program was mapped\n" << weston.Log().toStdString();
    EXPECT_EQ(window->title, QStringLiteral("Тувралин"));
    EXPECT_EQ(window->appId, QStringLiteral("io.github.tuvralin.Tuvralin")) << "the desktop entry's id";
    EXPECT_EQ(window->surface.width(), ClientSize.width());
    EXPECT_GE(window->surface.height(), ClientSize.height() + 32) << "a title bar and a menu bar above the client area";
    EXPECT_EQ(window->subsurfaces, 0) << "one surface: the title bar is drawn in it";

    const QString maps = Maps(program.Pid());
    EXPECT_FALSE(maps.contains(QStringLiteral("libqwayland"))) << "Qt's Wayland platform is never loaded";
    EXPECT_FALSE(maps.contains(QStringLiteral("libqxcb"))) << "nor the xcb one";
    for (const QString& thread : program.ThreadNames())
        EXPECT_NE(thread, QStringLiteral("WaylandEventThr")) << "no reader thread of Qt's Wayland platform";

    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 3000 - running.elapsed())));
    ASSERT_TRUE(program.Running()) << "the program keeps running";

    const QRect client = window->ClientArea();
    const QImage screen = weston.Screenshot();
    ASSERT_FALSE(screen.isNull()) << "weston-screenshooter gave no picture\n" << weston.Log().toStdString();
    ASSERT_TRUE(screen.rect().contains(client)) << "the window lies on the output";
    const QImage first = screen.copy(client);
    EXPECT_EQ(first.pixel(5, 5), Face) << "face-coloured background";
    EXPECT_EQ(first.pixel(740, 520), Face) << "background below the ground, in the bottom-right corner";
    EXPECT_EQ(first.pixel(400, 508), Black) << "the ground is drawn";
    EXPECT_EQ(first.pixel(720, 127), Black) << "the platform is drawn";
    QSet<QRgb> ladderColours;
    for (int y = 150; y < 480; ++y)
        for (int x = 632; x < 702; ++x)
            ladderColours.insert(first.pixel(x, y));
    EXPECT_TRUE(ladderColours.contains(Red)) << "the ladder is drawn";
    EXPECT_NE(screen.pixel(client.left() + 5, client.top() - 2), Face) << "the menu bar above the client area";
    // The title bar, the surface's top rows: the caption's letters and the buttons' marks are
    // darker than the bar.
    const QRect title(window->surface.left(), window->surface.top(), window->surface.width(), 16);
    int dark = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            dark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(dark, 50) << "a title bar with a caption and buttons above the menu bar";

    // The man never stands still for as long as a second, so within a few seconds the
    // composited picture has to change if the timer drives repaints through to the compositor.
    bool changed = false;
    const QDeadlineTimer deadline(4000);
    while (!changed && !deadline.hasExpired()) {
        QThread::msleep(200);
        const QImage later = weston.Screenshot();
        ASSERT_FALSE(later.isNull());
        changed = later.copy(client) != first;
    }
    EXPECT_TRUE(changed) << "the animation reaches the screen";

    ASSERT_TRUE(program.Running());
    program.Process().terminate();
    ASSERT_TRUE(program.Process().waitForFinished(5000)) << "SIGTERM ends the program";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_TRUE(weston.Stop()) << "the compositor ends by itself after SIGTERM";
}

TEST(WaylandWindowTest, TheCompositorKilledEndsItWithOneLineAndStatusOne)
{
    WestonServer weston;
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString errors = folder.filePath(QStringLiteral("stderr"));
    WaylandProgram program(weston.Socket(), weston.RuntimeDir());
    ASSERT_TRUE(program.Start(errors));
    ASSERT_TRUE(WaitForWindow(weston, program, 10000)) << "no window of the program was mapped";
    QThread::msleep(500);
    const QString before = ReadAll(errors);

    weston.Kill();
    ASSERT_TRUE(program.Process().waitForFinished(5000)) << "the program ends when its compositor is gone";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit) << "no crash, no abort";
    EXPECT_EQ(program.Process().exitCode(), 1);
    const QString said = ReadAll(errors).mid(before.size());
    EXPECT_EQ(said, QStringLiteral("tuvralin: the Wayland compositor closed the connection\n"));
}

} // namespace
