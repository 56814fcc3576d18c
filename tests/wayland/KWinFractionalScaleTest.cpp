// Where the compositor prefers a fractional scale (KWin 5.27 offers wp_fractional_scale_v1), the
// program's window is drawn at that scale and shown one to one: read back from KWin's own
// screenshot in the output's device pixels, the client area equals the real scene's device frame
// at 1.25 or 1.5, nearest neighbour, for some tick, and so does it at a whole scale.
//
// The client area is found by its colour (FaceColouredArea), whatever decoration KWin draws
// around it: Breeze, as on any Plasma desktop, or its plain built-in one.
//
// KWin is a large install, so `make test-kwin` installs it and runs this; without it the test
// is skipped.

#include "FaceColouredArea.h"
#include "KWinServer.h"
#include "ReferenceScene.h"
#include "WaylandProgram.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>


namespace {

class KWinScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(KWinScaleTest, ClientAreaIsTheDeviceFrameAtThePreferredScale)
{
    if (!KWinServer::Installed())
        GTEST_SKIP() << "kwin-wayland is not installed; make test-kwin installs it and runs this test";
    const double scale = GetParam();
    KWinServer kwin(scale);
    ASSERT_TRUE(kwin.Failure().isEmpty()) << kwin.Failure().toStdString();
    WaylandProgram program(kwin.Socket(), kwin.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();
    QThread::msleep(3000);
    ASSERT_TRUE(program.Running());

    ReferenceScene reference;
    const QSize frame = reference.Frame(scale).size();
    long tick = -1;
    QImage seen;
    QImage screen;
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt) {
        screen = kwin.Screenshot();
        ASSERT_FALSE(screen.isNull()) << "KWin gave no screenshot\n" << kwin.Log().toStdString();
        ASSERT_EQ(screen.width(), qRound(1280 * scale)) << "the screenshot is in device pixels";
        const QRect client = FaceColouredArea(screen);
        if (client.size() != frame)
            screen.save(QStringLiteral("kwin-%1-screen.png").arg(scale));
        ASSERT_EQ(client.size(), frame) << "the client area's size in device pixels, found at " << client.x() << ", "
                                        << client.y();
        seen = screen.copy(client);
        tick = reference.Find(seen, scale, running.elapsed() / 30 + 100);
    }
    if (tick < 0) {
        const ReferenceScene::Difference closest = reference.Closest(seen, scale, running.elapsed() / 30 + 100);
        screen.save(QStringLiteral("kwin-%1-screen.png").arg(scale));
        seen.save(QStringLiteral("kwin-%1.png").arg(scale));
        FAIL() << "the client area shows no tick's device frame at " << scale << "; " << closest.Describe().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinScaleTest, ::testing::Values(1.0, 1.25, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return QStringLiteral("Scale%1").arg(qRound(info.param * 100)).toStdString();
                         });

} // namespace
