// Where the compositor prefers a fractional scale (KWin 5.27 offers wp_fractional_scale_v1), the
// program's window is drawn at that scale and shown one to one: read back from KWin's own
// screenshot in the output's device pixels, the client area equals the real scene's device frame
// at 1.25 or 1.5, nearest neighbour, for some tick, and so it does at a whole scale. Drawn at the
// next whole scale instead, KWin would shrink it and thousands of pixels blur; with the menu bar
// ending inside a device pixel, KWin would stretch the area by part of a row.
//
// The client area is found by its own pixels, not by where the window ends: with KDE's Breeze
// decoration installed, the last pixel of the window was Breeze's border, and the crop one pixel
// off.
//
// Where KWin is installed, make test runs this; `make test-kwin` installs KWin and runs it.

#include "KWinServer.h"
#include "ReferenceScene.h"
#include "WaylandProgram.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Where the client area lies on the output: the one place where the frame's bottom-right corner
// shows exactly. That corner is the same after every tick (the right end of the ground and the
// face colour around it; nothing moves right of the ladder), and the window's decoration, which
// differs from one KWin set-up to the next (Breeze draws a one-pixel border around the client
// area), never matches it. Empty if it shows nowhere or more than once.
std::optional<QRect> FindClientArea(const QImage& screen, const QImage& frame)
{
    constexpr int Block = 48;
    const QPoint corner(frame.width() - Block, frame.height() - Block);
    std::optional<QRect> found;
    for (int top = 0; top + Block <= screen.height(); ++top) {
        for (int left = 0; left + Block <= screen.width(); ++left) {
            bool same = true;
            for (int y = 0; y < Block && same; ++y) {
                const auto* seen = reinterpret_cast<const QRgb*>(screen.constScanLine(top + y)) + left;
                const auto* wanted = reinterpret_cast<const QRgb*>(frame.constScanLine(corner.y() + y)) + corner.x();
                for (int x = 0; x < Block && same; ++x)
                    same = (seen[x] & 0xffffffu) == (wanted[x] & 0xffffffu);
            }
            if (!same)
                continue;
            if (found)
                return std::nullopt;
            found = QRect(QPoint(left, top) - corner, frame.size());
        }
    }
    return found;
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
    reference.AdvanceTo(1);  // the scenery is drawn
    const QImage frame = reference.Frame(scale).convertToFormat(QImage::Format_RGB32);
    long tick = -1;
    QImage seen;
    QImage screen;
    bool located = false;
    for (int attempt = 0; attempt < 8 && tick < 0; ++attempt) {
        screen = kwin.Screenshot();
        ASSERT_FALSE(screen.isNull()) << "KWin gave no screenshot\n" << kwin.Log().toStdString();
        ASSERT_EQ(screen.width(), qRound(1280 * scale)) << "the screenshot is in device pixels";
        // The man reaches into the corner's left columns as he starts to climb (a slow start, as
        // under the sanitizers, grabs that moment): then a later grab finds it.
        const std::optional<QRect> client = FindClientArea(screen, frame);
        if (!client) {
            QThread::msleep(400);
            continue;
        }
        located = true;
        ASSERT_TRUE(screen.rect().contains(*client));
        seen = screen.copy(*client);
        tick = reference.Find(seen, scale, running.elapsed() / 30 + 100);
    }
    if (!located)
        screen.save(QStringLiteral("kwin-screen-%1.png").arg(scale));
    ASSERT_TRUE(located) << "the client area's corner shows nowhere on the output, or more than once, in 8 grabs";
    if (tick < 0) {
        const ReferenceScene::Difference closest = reference.Closest(seen, scale, running.elapsed() / 30 + 100);
        seen.save(QStringLiteral("kwin-%1.png").arg(scale));
        FAIL() << "the client area shows no tick's device frame at " << scale << "; closest is tick " << closest.tick
               << " with " << closest.pixels << " pixels off in " << closest.bounds.width() << " x "
               << closest.bounds.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinFractionalScaleTest, ::testing::Values(1.0, 1.25, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return QStringLiteral("Scale%1").arg(qRound(info.param * 100)).toStdString();
                         });

} // namespace
