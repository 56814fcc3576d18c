// Every picture the screen shows of the window must be a whole frame of the scene: a tick's, or
// the first. A past fault: each changed rectangle of a tick went to the window as a request of
// its own, so the server, a compositing manager or a screenshot could catch the window between
// two of them, half of one tick and half of the next: 7 to 17 grabs in 6000 to 8000 under Xvfb,
// the flying man's feet cut off, or at start the ground with a gap where the walker's box is and
// no walker. Here the screen is grabbed as fast as the server answers while the program ticks,
// from the moment its window is mapped, and again after another window over it went away; every
// grab must equal the frame the real scene, ticked in the test, has after some tick. Through
// shared memory, with plain image requests on a server without it, and under a compositing
// manager, where the grab is of what it composited on the root window.

#include "ProgramWindow.h"
#include "ReferenceScene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);
constexpr QRgb Cover = qRgb(255, 0, 255);
constexpr long MinimumGrabs = 500;

struct Setup {
    const char* name;
    QStringList serverOptions;
    bool compositor;
    bool sharedMemory;  // whether the program is expected to share memory with the server
};

std::ostream& operator<<(std::ostream& out, const Setup& setup) { return out << setup.name; }

bool SharesMemoryWithTheServer(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("memfd:tuvralin-frames");
}

class WholeTickTest : public ::testing::TestWithParam<Setup> {
protected:
    // Grabs the client area until `until` ms after start; every grab must be some tick's frame,
    // at or after the last one seen.
    void GrabUntil(qint64 until)
    {
        while (running.elapsed() < until) {
            const QImage seen = program->GrabClient();
            ASSERT_FALSE(seen.isNull());
            ++grabs;
            const long last = running.elapsed() / 30 + 100;
            if (reference.Find(seen, 1, last) >= 0)
                continue;
            if (++halfDrawn == 1) {
                const ReferenceScene::Difference closest = reference.Closest(seen, 1, last);
                seen.save(QStringLiteral("whole-tick-%1.png").arg(QString::fromLatin1(GetParam().name)));
                firstFault = QStringLiteral("at %1 ms: ").arg(running.elapsed()) + closest.Describe();
            }
        }
    }

    // A compositing manager shows a window, or what lay under one that went away, some
    // milliseconds after the server did: those pictures are its own, not the program's.
    void WaitForTheCompositor(const std::function<bool(const QImage&)>& shown)
    {
        if (!GetParam().compositor)
            return;
        QElapsedTimer waited;
        waited.start();
        while (!shown(program->GrabClient()) && waited.elapsed() < 2000)
            QThread::msleep(1);
    }

    std::unique_ptr<ProgramWindow> program;
    ReferenceScene reference;
    QElapsedTimer running;
    long grabs = 0;
    long halfDrawn = 0;
    QString firstFault;
};

TEST_P(WholeTickTest, EveryGrabFromTheFirstFrameOnIsAWholeTick)
{
    ProgramWindow::Options options;
    options.serverOptions = GetParam().serverOptions;
    options.compositor = GetParam().compositor;
    program = std::make_unique<ProgramWindow>(options);
    ASSERT_TRUE(program->Start()) << program->Failure().toStdString();
    running.start();
    // The desktop's first expose repaints the whole window without the shapes, whenever it comes.
    reference.AcceptDesktopRepaints();
    EXPECT_EQ(SharesMemoryWithTheServer(program->Pid()), GetParam().sharedMemory);

    // From the map through the walk and the climb into the flight.
    WaitForTheCompositor([](const QImage& seen) { return seen.pixel(5, 5) == Face; });
    GrabUntil(3500);

    // Another window over the middle of the sky, where the man flies, then away again: the server
    // shows the window's last frame there at once, then the program's repaint of it follows.
    // There are no scenery shapes in that area, so the repainted frame is a tick's frame as well.
    const QRect area = program->ClientArea();
    const std::uint32_t cover =
        program->Probe().CoverWith(QRect(area.topLeft() + QPoint(100, 150), QSize(400, 300)), Cover);
    QThread::msleep(300);
    program->Probe().Unmap(cover);
    WaitForTheCompositor([](const QImage& seen) { return seen.pixel(300, 300) != Cover; });
    reference.AdvanceTo(running.elapsed() / 30 - 40);
    GrabUntil(12000);
    // A loaded machine, under the sanitizers above all, grabs more slowly: enough grabs to tell
    // count, not the time they took.
    while (grabs < MinimumGrabs && running.elapsed() < 60000 && !HasFailure())
        GrabUntil(running.elapsed() + 1000);

    EXPECT_GE(grabs, MinimumGrabs) << "too few grabs to tell";
    EXPECT_EQ(halfDrawn, 0) << halfDrawn << " of " << grabs << " grabs show no whole tick; the first "
                            << firstFault.toStdString();
    EXPECT_EQ(program->Program().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, WholeTickTest,
    ::testing::Values(Setup{"SharedMemory", {}, false, true},
                      Setup{"PlainRequests", {QStringLiteral("-extension"), QStringLiteral("MIT-SHM")}, false, false},
                      Setup{"Compositor", {}, true, true}),
    [](const ::testing::TestParamInfo<Setup>& info) { return std::string(info.param.name); });

} // namespace
