// The program's own Wayland window must never cost a pixel, nor show a picture that mixes two
// ticks, at the output's scale 1 or 2: whenever the compositor composites, the client area holds
// exactly the frame after some tick, as the real scene ticked in the test gives it, and later
// grabs show later ticks. And it must be light: one commit per tick at most, damaging only what
// changed, and no thread that reads the connection behind the main thread's back.
//
// The compositor is a private headless Weston with the pixman renderer; weston-debug's scene
// graph says where the program's window lies, weston-screenshooter grabs the output, and the
// protocol itself is read from the program's WAYLAND_DEBUG log.

#include "WaylandProgram.h"
#include "WestonServer.h"
#include "WestonToplevel.h"
#include "WholeTickShots.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QSize ClientSize(747, 527);

std::optional<QRect> WaitForClientArea(WestonServer& weston, WaylandProgram& program, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && program.Running()) {
        const QList<WestonToplevel> views = ToplevelsOf(weston.SceneGraph(), program.Pid());
        if (views.size() == 1 && views.first().surface.width() == ClientSize.width() &&
            views.first().surface.height() > ClientSize.height())
            return views.first().ClientArea();
        QThread::msleep(100);
    }
    return std::nullopt;
}

class WholeTickAtScale : public ::testing::TestWithParam<int> {};

TEST_P(WholeTickAtScale, EveryCompositedPictureIsExactlyOneTicksFrame)
{
    const int scale = GetParam();
    WestonServer weston(scale);
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    WaylandProgram program(weston.Socket(), weston.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    const std::optional<QRect> client = WaitForClientArea(weston, program, 10000);
    ASSERT_TRUE(client) << "no window of the client area's width\n" << weston.SceneGraph().toStdString();
    const QRect device(client->topLeft() * scale, client->size() * scale);

    ExpectWholeTickShots([&weston] { return weston.Screenshot(); }, device, scale, running, 12, 150,
                         QStringLiteral("wayland-whole-tick-%1x").arg(scale));
    ASSERT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(OutputScales, WholeTickAtScale, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return QStringLiteral("Output%1").arg(info.param).toStdString();
                         });

// One line of a client's WAYLAND_DEBUG log: "[ 442516.758]  -> wl_surface@17.commit()" is a
// request, "[ 442516.901] wl_buffer@24.release()" an event.
struct ProtocolLine {
    double ms = 0;
    bool request = false;
    QString object;  // "wl_surface@17"
    QString message;
    QString arguments;
};

std::optional<ProtocolLine> ParseProtocolLine(const QString& line)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\[\s*([\d.]+)\]\s+(-> )?(\w+@\d+)\.(\w+)\((.*)\)$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return ProtocolLine{match.captured(1).toDouble(), !match.captured(2).isEmpty(), match.captured(3), match.captured(4),
                        match.captured(5)};
}

TEST(WholeTickProtocolTest, EachTickIsAtMostOneCommitOfWhatChangedOnTheMainThreadAlone)
{
    WestonServer weston;
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    const QString log = weston.RuntimeDir() + QStringLiteral("/protocol.log");
    QProcessEnvironment debug;
    debug.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    WaylandProgram program(weston.Socket(), weston.RuntimeDir(), debug);
    ASSERT_TRUE(program.Start(log));
    ASSERT_TRUE(WaitForClientArea(weston, program, 10000)) << "no window of the client area's width";
    QThread::msleep(3000);
    const QStringList threads = program.ThreadNames();
    program.Process().terminate();
    ASSERT_TRUE(program.Process().waitForFinished(5000));

    // The program's main thread is named after it; D-Bus has one where a session bus is found.
    // Nothing else: no thread reads the Wayland connection.
    for (const QString& thread : threads)
        EXPECT_TRUE(thread == QStringLiteral("tuvralin") || thread == QStringLiteral("QDBusConnection"))
            << "a thread that is neither the program's main thread nor D-Bus's: " << thread.toStdString();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<ProtocolLine> lines;
    QString surface;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const auto line = ParseProtocolLine(QString::fromUtf8(raw));
        if (!line)
            continue;
        // The window's surface is the one that gets the xdg_surface.
        if (line->request && line->message == QStringLiteral("get_xdg_surface") && surface.isEmpty())
            surface = line->arguments.section(QStringLiteral(", "), 1, 1);
        lines.append(*line);
    }
    ASSERT_FALSE(surface.isEmpty()) << "the program made no xdg_surface";

    // From a second after the surface's first commit to its last commit before the end.
    double begin = -1;
    double end = -1;
    for (const ProtocolLine& line : lines)
        if (line.request && line.object == surface && line.message == QStringLiteral("commit")) {
            if (begin < 0)
                begin = line.ms + 1000;
            end = line.ms;
        }
    ASSERT_GT(end - begin, 1500) << "the surface was committed for too short a time";
    long commits = 0;
    double damaged = 0;
    for (const ProtocolLine& line : lines) {
        if (line.ms <= begin || line.ms > end || !line.request || line.object != surface)
            continue;
        if (line.message == QStringLiteral("commit")) {
            ++commits;
        } else if (line.message == QStringLiteral("damage_buffer")) {
            const QStringList values = line.arguments.split(QStringLiteral(", "));
            if (values.size() == 4)
                damaged += values[2].toDouble() * values[3].toDouble();
        }
    }
    const double ticks = (end - begin) / 30;
    EXPECT_GE(commits, ticks / 2) << "the surface is committed as the scene changes";
    EXPECT_LE(commits, ticks + 3) << "no more than one commit a tick";
    const double frameArea = ClientSize.width() * ClientSize.height();
    EXPECT_LE(damaged / std::max<long>(commits, 1), frameArea / 10) << "a commit damages what changed, not the frame";
}

} // namespace
