// On Wayland the client area is a subsurface of Qt's top-level surface, showing the program's own
// shared-memory buffers. It must never cost a pixel, nor show a picture that mixes two ticks, at
// the output's scale 1 or 2, nor at Qt's own fractional scale factors: whenever the compositor composites, the client area holds exactly the
// frame after some tick, as the real scene ticked in the test gives it, and later grabs show later
// ticks. And it must be light: one commit per tick at most, damaging only what changed, with
// about one event from the compositor a commit (each wakes Qt's two reader threads and then the
// main thread), and no thread of its own. A frame callback asked for with every commit, or
// Qt's backing store flushing the area, each double the events.
//
// The compositor is a private headless Weston with the pixman renderer; weston-debug's scene
// graph says where the program's subsurface lies, weston-screenshooter grabs the output, and the
// protocol itself is read from the program's WAYLAND_DEBUG log.

#include "ReferenceScene.h"
#include "WaylandProgram.h"
#include "WestonServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

const QSize ClientSize(747, 527);

// Where the subsurface of process `pid` lies on the output, in logical coordinates, from
// weston-debug's scene graph:
//   View 1 (role wl_subsurface, PID 21607, surface ID 17, sub-surface, 0x...):
//       position: (13, 260) -> (760, 787)
std::optional<QRect> SubsurfaceOf(const QString& sceneGraph, qint64 pid)
{
    static const QRegularExpression view(QStringLiteral(R"(^\s*View \d+ \(role wl_subsurface, PID (\d+),)"));
    static const QRegularExpression position(QStringLiteral(R"(^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    bool inOurs = false;
    for (const QString& line : sceneGraph.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("View "))) {
            const QRegularExpressionMatch match = view.match(line);
            inOurs = match.hasMatch() && match.captured(1).toLongLong() == pid;
            continue;
        }
        const QRegularExpressionMatch match = position.match(line);
        if (inOurs && match.hasMatch())
            return QRect(QPoint(match.captured(1).toInt(), match.captured(2).toInt()),
                         QPoint(match.captured(3).toInt() - 1, match.captured(4).toInt() - 1));
    }
    return std::nullopt;
}

// `size`: the client area's in the compositor's coordinates.
std::optional<QRect> WaitForSubsurface(WestonServer& weston, WaylandProgram& program, int milliseconds,
                                       QSize size = ClientSize)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && program.Running()) {
        if (const auto rect = SubsurfaceOf(weston.SceneGraph(), program.Pid()); rect && rect->size() == size)
            return rect;
        QThread::msleep(100);
    }
    return std::nullopt;
}

struct Scale {
    int output;              // the compositor's integer scale
    const char* qtFactor;    // QT_SCALE_FACTOR, none when empty
    qreal Ratio() const { return output * (*qtFactor ? QString::fromLatin1(qtFactor).toDouble() : 1.0); }
};

void PrintTo(const Scale& scale, std::ostream* out)
{
    *out << "output scale " << scale.output << (*scale.qtFactor ? ", QT_SCALE_FACTOR " : "") << scale.qtFactor;
}

class DirectPresentAtScale : public ::testing::TestWithParam<Scale> {};

TEST_P(DirectPresentAtScale, EveryCompositedPictureIsExactlyOneTicksFrame)
{
    const int scale = GetParam().output;
    const qreal ratio = GetParam().Ratio();
    WestonServer weston(scale);
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    QProcessEnvironment factor;
    if (*GetParam().qtFactor)
        factor.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(GetParam().qtFactor));
    WaylandProgram program(weston.Socket(), weston.RuntimeDir(), factor);
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    // Qt's scale factor makes the window larger in the compositor's own coordinates.
    const qreal qtFactor = ratio / scale;
    const QSize size(qRound(ClientSize.width() * qtFactor), qRound(ClientSize.height() * qtFactor));
    const std::optional<QRect> client = WaitForSubsurface(weston, program, 10000, size);
    ASSERT_TRUE(client) << "no subsurface of the client area's size\n" << weston.SceneGraph().toStdString();
    const QRect device(client->topLeft() * scale, client->size() * scale);

    ReferenceScene reference;
    long first = -1;
    long last = -1;
    for (int shot = 0; shot < 12; ++shot) {
        QThread::msleep(150);
        const QImage screen = weston.Screenshot();
        ASSERT_FALSE(screen.isNull()) << "weston-screenshooter gave no picture\n" << weston.Log().toStdString();
        ASSERT_TRUE(screen.rect().contains(device)) << "the client area lies on the output";
        const QImage seen = screen.copy(device);
        const long latest = running.elapsed() / 30 + 100;
        const long tick = reference.Find(seen, ratio, latest);
        if (tick < 0) {
            const ReferenceScene::Difference closest = reference.Closest(seen, ratio, latest);
            seen.save(QStringLiteral("wayland-direct-%1x-shot%2.png").arg(ratio).arg(shot));
            FAIL() << "grab " << shot << " shows no tick's frame up to tick " << latest << "; closest is tick "
                   << closest.tick << " with " << closest.pixels << " pixels off";
        }
        if (first < 0)
            first = tick;
        last = tick;
    }
    EXPECT_GT(last, first) << "the animation reaches the screen";
    ASSERT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(Scales, DirectPresentAtScale,
                         ::testing::Values(Scale{1, ""}, Scale{2, ""}, Scale{1, "1.25"}, Scale{1, "1.5"}, Scale{2, "1.25"}),
                         [](const ::testing::TestParamInfo<Scale>& info) {
                             return QStringLiteral("Output%1Qt%2").arg(info.param.output)
                                 .arg(qRound(info.param.Ratio() / info.param.output * 100)).toStdString();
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

TEST(DirectPresentProtocolTest, EachTickIsAtMostOneCommitOfWhatChangedWithAboutOneEventAndNoThreadOfItsOwn)
{
    WestonServer weston;
    ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
    const QString log = weston.RuntimeDir() + QStringLiteral("/protocol.log");
    QProcessEnvironment debug;
    debug.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    WaylandProgram program(weston.Socket(), weston.RuntimeDir(), debug);
    ASSERT_TRUE(program.Start(log));
    ASSERT_TRUE(WaitForSubsurface(weston, program, 10000)) << "no subsurface of the client area's size";
    QThread::msleep(3000);
    const QStringList threads = program.ThreadNames();
    program.Process().terminate();
    ASSERT_TRUE(program.Process().waitForFinished(5000));

    // The program's main thread is named after it; Qt's Wayland platform reads the connection in
    // two threads of its own; D-Bus has one where a session bus is found.
    for (const QString& thread : threads)
        EXPECT_TRUE(thread == QStringLiteral("tuvralin") || thread == QStringLiteral("WaylandEventThr") ||
                    thread == QStringLiteral("QDBusConnection"))
            << "a thread that neither Qt nor the program's main thread is: " << thread.toStdString();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<ProtocolLine> lines;
    QString surface;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const auto line = ParseProtocolLine(QString::fromUtf8(raw));
        if (!line)
            continue;
        if (line->request && line->message == QStringLiteral("get_subsurface") && surface.isEmpty())
            surface = line->arguments.section(QStringLiteral(", "), 1, 1);
        lines.append(*line);
    }
    ASSERT_FALSE(surface.isEmpty()) << "the program made no subsurface: it is not on the direct path";

    // From a second after the first commit of the subsurface to its last commit before the end.
    double begin = -1;
    double end = -1;
    for (const ProtocolLine& line : lines)
        if (line.request && line.object == surface && line.message == QStringLiteral("commit")) {
            if (begin < 0)
                begin = line.ms + 1000;
            end = line.ms;
        }
    ASSERT_GT(end - begin, 1500) << "the subsurface was committed for too short a time";
    long commits = 0;
    long events = 0;
    double damaged = 0;
    for (const ProtocolLine& line : lines) {
        if (line.ms <= begin || line.ms > end)
            continue;
        if (!line.request)
            ++events;
        else if (line.object == surface && line.message == QStringLiteral("commit"))
            ++commits;
        else if (line.object == surface && line.message == QStringLiteral("damage_buffer")) {
            const QStringList values = line.arguments.split(QStringLiteral(", "));
            if (values.size() == 4)
                damaged += values[2].toDouble() * values[3].toDouble();
        }
    }
    const double ticks = (end - begin) / 30;
    EXPECT_GE(commits, ticks / 2) << "the subsurface is committed as the scene changes";
    EXPECT_LE(commits, ticks + 3) << "no more than one commit a tick";
    EXPECT_LE(events, commits * 1.5) << "events from the compositor in " << commits << " commits";
    const double frameArea = ClientSize.width() * ClientSize.height();
    EXPECT_LE(damaged / std::max<long>(commits, 1), frameArea / 10) << "a commit damages what changed, not the frame";
}

} // namespace
