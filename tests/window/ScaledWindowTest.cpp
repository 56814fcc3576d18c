// At a scale factor that is not whole, a scene pixel's edge falls inside a device pixel. A partial
// repaint that leaves such a device pixel out leaves it stale for good: gray lines across the
// ladder's rails and a black dash mid-ladder after the first climb were seen at 1.25 and 1.75.
// Read back from the X server after two whole cycles, every device pixel of the client area must
// equal a fresh full paint of the same scene at that scale, on both ways to the screen: straight
// to the server (24-bit screen) and through Qt's backing store (a 16-bit screen, whose pixel
// format the direct way does not take). Nor may the window keep a device row below the client
// area that nothing paints, as it did at 1.75. At scale 2 the counter's text is drawn at the device's
// resolution, finer than the 2 x 2 blocks of the pictures.

#include "DevicePixels.h"
#include "ProgramWindow.h"
#include "ReferenceScene.h"
#include "QtPixels.h"
#include "Scene.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct Display {
    int depth;
    double scale;
};

void PrintTo(const Display& display, std::ostream* out)
{
    *out << display.depth << "-bit screen at scale " << display.scale;
}

std::string Name(const ::testing::TestParamInfo<Display>& info)
{
    std::string scale = std::to_string(static_cast<int>(std::lround(info.param.scale * 100)));
    return (info.param.depth == 24 ? "Direct_" : "BackingStore_") + scale;
}

class ScaledWindowTest : public ::testing::TestWithParam<Display> {};

TEST_P(ScaledWindowTest, AfterTwoCyclesEveryDevicePixelIsAFreshPaintOfTheScene)
{
    const Display display = GetParam();
    ProgramWindow::Options options;
    options.screen = QStringLiteral("2000x1400x%1").arg(display.depth);
    options.scale = QString::number(display.scale);
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    QElapsedTimer running;
    running.start();

    const QSize device(qRound(tuvralin::Scene::ClientSize.width * display.scale),
                       qRound(tuvralin::Scene::ClientSize.height * display.scale));
    const QRect client = program.ClientArea(display.scale);
    EXPECT_EQ(client.size(), device);
    // No device row or column of the window below or beside the client area, which nothing
    // would paint: the client area lies on whole device pixels.
    const QRect window = program.Probe().Geometry(program.Window());
    EXPECT_EQ(client.bottomRight(), window.bottomRight()) << "the client area ends where the window does";
    if (display.depth == 24) {
        ASSERT_NE(program.ClientWindow(), 0u) << "straight to the server on a 24-bit screen";
        EXPECT_EQ(program.Probe().Geometry(program.ClientWindow()), client);
    } else {
        ASSERT_EQ(program.ClientWindow(), 0u) << "through Qt's backing store on a 16-bit screen";
    }

    // Two whole cycles (the first takes 211 ticks, the second 201, 30 ms each), then into the
    // third cycle's walk: the frames around a cycle's end repeat those of the first cycle end.
    const long twoCycles = 211 + 201;
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, (twoCycles + 40) * 30 - running.elapsed())));
    ASSERT_EQ(program.Program().state(), QProcess::Running);

    ReferenceScene reference;
    const long expected = running.elapsed() / 30;
    // The program's ticks can lag the clock on a loaded machine, never lead it; the search starts
    // after the first cycle's end, which the end of every later cycle looks just like.
    reference.AdvanceTo(std::max(212L, expected - 150));
    long tick = -1;
    QImage seen;
    long last = 0;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt) {
        seen = program.Probe().Grab(client);
        ASSERT_FALSE(seen.isNull());
        last = running.elapsed() / 30 + 20;
        tick = reference.Find(seen, display.scale, last);
    }
    if (tick < 0) {
        const auto closest = reference.Closest(seen, display.scale, last);
        const QString name = QStringLiteral("scaled-%1-%2").arg(display.depth).arg(display.scale);
        seen.save(name + QStringLiteral("-seen.png"));
        closest.frame.save(name + QStringLiteral("-expected.png"));
        FAIL() << "at scale " << display.scale << " the window shows no tick's fresh frame; the closest, tick "
               << closest.tick << ", differs in " << closest.pixels << " device pixels within ("
               << closest.bounds.x() << ", " << closest.bounds.y() << ") " << closest.bounds.width() << " x "
               << closest.bounds.height() << "; the grab and that frame are saved in the test's working folder";
    }
    EXPECT_GE(tick, twoCycles - 100) << "two cycles in";

    if (display.scale == 2) {
        const QRect labelArea = tuvralin::ToQRect(tuvralin::Scene::Label1Area());
        const QRect label(labelArea.topLeft() * 2, labelArea.size() * 2);
        EXPECT_TRUE(HasDetailFinerThanBlocks(seen, label, 2)) << "the counter is drawn at the device's resolution";
        EXPECT_FALSE(HasDetailFinerThanBlocks(seen, QRect(QPoint(0, 160), QSize(device.width(), 800)), 2))
            << "the pictures and shapes stay whole 2 x 2 blocks";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowTest,
                         ::testing::Values(Display{24, 1.25}, Display{24, 1.75}, Display{16, 1.25},
                                           Display{16, 1.75}, Display{24, 2}),
                         Name);

} // namespace
