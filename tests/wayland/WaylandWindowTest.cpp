// The program on a Wayland-only desktop: with WAYLAND_DISPLAY set and no DISPLAY it must come up
// as a native Wayland client (Qt's wayland platform plugin loaded, not xcb through XWayland), open
// its window titled Тувралин, draw the scene, keep animating, and end with status 0 on SIGTERM;
// on its own subsurface and through Qt's backing store alike.
//
// The compositor is a private headless Weston with the pixman renderer, started with --debug so
// that its own tools may look in: weston-debug's scene-graph stream names each window's title,
// client PID and place on the output, and weston-screenshooter grabs what the compositor
// actually composited. So the colours checked below are the program's real frames as a user
// would see them, not a rendering inside the test. Weston places new windows at random, hence
// the client area is found from the window's place in the scene graph rather than assumed.

#include "WestonServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
const QSize ClientSize(747, 527);

struct ToplevelView {
    QString title;
    QString appId;  // what docks match with the desktop entry
    QRect opaque;  // what Qt marks opaque: the menu bar and the client area, without its frame
};

// The xdg_toplevel views that belong to process `pid`, as weston-debug's scene graph lists them:
//   View 0 (role xdg_toplevel, PID 17786, surface ID 7, top-level window 'Тувралин' of APP_ID, 0x...):
//       position: (109, 187) -> (862, 766)
//       [opaque: (112, 217) -> (859, 763)]
QList<ToplevelView> ToplevelsOf(const QString& sceneGraph, qint64 pid)
{
    static const QRegularExpression view(
        QStringLiteral(R"(^\s*View \d+ \(role xdg_toplevel, PID (\d+), .*top-level window '(.*)' of ([^,]*),)"));
    static const QRegularExpression opaque(QStringLiteral(R"(^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])"));
    QList<ToplevelView> views;
    bool inOurs = false;
    for (const QString& line : sceneGraph.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("View ")) || line.startsWith(QStringLiteral("Layer "))) {
            const QRegularExpressionMatch match = view.match(line);
            inOurs = match.hasMatch() && match.captured(1).toLongLong() == pid;
            if (inOurs)
                views.append({match.captured(2), match.captured(3), {}});
            continue;
        }
        const QRegularExpressionMatch match = opaque.match(line);
        if (inOurs && match.hasMatch())
            views.last().opaque = QRect(QPoint(match.captured(1).toInt(), match.captured(2).toInt()),
                                        QPoint(match.captured(3).toInt() - 1, match.captured(4).toInt() - 1));
    }
    return views;
}

QString Maps(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether the client area goes to its own subsurface (the default) or through Qt's backing store.
class WaylandWindowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                                 "QT_WAYLAND_SHELL_INTEGRATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.Socket());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), weston.RuntimeDir());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(GetParam() ? QStringLiteral(TUVRALIN) : QStringLiteral(TUVRALIN_BACKING_STORE), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        running.start();
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Waits for the program's one toplevel to be mapped with something opaque on it.
    std::optional<ToplevelView> WaitForWindow(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            const QList<ToplevelView> views = ToplevelsOf(weston.SceneGraph(), program.processId());
            if (views.size() == 1 && !views.first().opaque.isEmpty())
                return views.first();
            EXPECT_LE(views.size(), 1) << "one window only";
            QThread::msleep(100);
        }
        return std::nullopt;
    }

    WestonServer weston;
    QProcess program;
    QElapsedTimer running;
};

TEST_P(WaylandWindowTest, RunsNativelyDrawsTheSceneAnimatesAndEndsOnSigterm)
{
    const std::optional<ToplevelView> window = WaitForWindow(10000);
    ASSERT_TRUE(window) << "no window of the program was mapped\n" << weston.Log().toStdString();
    EXPECT_EQ(window->title, QStringLiteral("Тувралин"));
    EXPECT_EQ(window->appId, QStringLiteral("io.github.tuvralin.Tuvralin")) << "the desktop entry's id";

    const QString maps = Maps(program.processId());
    EXPECT_TRUE(maps.contains(QStringLiteral("/platforms/libqwayland"))) << "Qt's wayland platform plugin is loaded";
    EXPECT_FALSE(maps.contains(QStringLiteral("libqxcb"))) << "not the xcb one";

    EXPECT_EQ(window->opaque.width(), ClientSize.width());
    EXPECT_GT(window->opaque.height(), ClientSize.height()) << "a menu bar above the client area";
    const QRect client(window->opaque.left(), window->opaque.bottom() + 1 - ClientSize.height(), ClientSize.width(),
                       ClientSize.height());

    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 3000 - running.elapsed())));
    ASSERT_EQ(program.state(), QProcess::Running) << "the program keeps running";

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
    EXPECT_NE(screen.pixel(client.left() - 1, client.top() - 1), Face) << "the client area ends where it should";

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

    ASSERT_EQ(program.state(), QProcess::Running);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000)) << "SIGTERM ends the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_TRUE(weston.Stop()) << "the compositor ends by itself after SIGTERM";
}

INSTANTIATE_TEST_SUITE_P(Paths, WaylandWindowTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "OwnSubsurface" : "QtBackingStore");
});

} // namespace
