// Where the compositor prefers a fractional scale (KWin 5.27 offers wp_fractional_scale_v1), the
// client area is drawn at that scale and shown one to one: read back from KWin's own screenshot
// in the output's device pixels, the client area equals the real scene's device frame at 1.5,
// nearest neighbour, for some tick. Drawn at Qt's whole scale of 2 instead, KWin shrinks it and
// thousands of pixels blur; with the menu bar ending inside a device pixel, KWin stretches the
// area by half a row. (At 1.25 the 747 x 527 area spans 933.75 x 658.75 device pixels and KWin
// shows 933 x 658 of them, so no frame can be shown one to one there.)
//
// KWin is a large install, so `make test-kwin` installs it and runs this; without it the test
// is skipped.

#include "KWinServer.h"
#include "ReferenceScene.h"
#include "WaylandProgram.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The bottom-right corner of what is not KWin's black background: the window's, whose client
// area is its bottom part below the menu bar (Qt draws no frame where KWin decorates).
std::optional<QPoint> WindowBottomRight(const QImage& screen)
{
    std::optional<QPoint> corner;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if ((screen.pixel(x, y) & 0xffffffu) != 0)
                corner = QPoint(std::max(x, corner ? corner->x() : 0), y);
    return corner;
}

class KWinFractionalScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(KWinFractionalScaleTest, ClientAreaIsTheDeviceFrameAtThePreferredScale)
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
    for (int attempt = 0; attempt < 5 && tick < 0; ++attempt) {
        const QImage screen = kwin.Screenshot();
        ASSERT_FALSE(screen.isNull()) << "KWin gave no screenshot\n" << kwin.Log().toStdString();
        ASSERT_EQ(screen.width(), qRound(1280 * scale)) << "the screenshot is in device pixels";
        const std::optional<QPoint> corner = WindowBottomRight(screen);
        ASSERT_TRUE(corner) << "no window on the output";
        const QRect client(*corner - QPoint(frame.width() - 1, frame.height() - 1), frame);
        ASSERT_TRUE(screen.rect().contains(client));
        seen = screen.copy(client);
        tick = reference.Find(seen, scale, running.elapsed() / 30 + 100);
    }
    if (tick < 0) {
        const ReferenceScene::Difference closest = reference.Closest(seen, scale, running.elapsed() / 30 + 100);
        seen.save(QStringLiteral("kwin-%1.png").arg(scale));
        FAIL() << "the client area shows no tick's device frame at " << scale << "; closest is tick " << closest.tick
               << " with " << closest.pixels << " pixels off in " << closest.bounds.width() << " x "
               << closest.bounds.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinFractionalScaleTest, ::testing::Values(1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return QStringLiteral("Scale%1").arg(qRound(info.param * 100)).toStdString();
                         });

} // namespace
