// Under Mutter, GNOME's compositor, which draws no title bars for Wayland clients, the window
// shows the program's own title bar above its menu bar, its every composited picture one tick's
// frame. (Hiding it is not tested here: nested Mutter goes on sending frame callbacks while its
// own window is unmapped, and nothing from outside minimises a window in it.)
//
// Mutter is a large install, so `make test-mutter` installs it and runs this; without it the
// test is skipped.

#include "FaceColouredArea.h"
#include "MutterServer.h"
#include "WaylandProgram.h"
#include "WholeTickShots.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QSize ClientSize(747, 527);

TEST(MutterWindowTest, ShowsItsOwnTitleBarAndWholeTickFrames)
{
    if (!MutterServer::Installed())
        GTEST_SKIP() << "mutter is not installed; make test-mutter installs it and runs this test";
    MutterServer mutter;
    ASSERT_TRUE(mutter.Failure().isEmpty()) << mutter.Failure().toStdString();
    WaylandProgram program(mutter.Socket(), mutter.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    QImage screen;
    const std::optional<QRect> found = WaitForFaceColouredArea([&mutter] { return mutter.Screenshot(); },
                                                               [&program] { return program.Running(); }, ClientSize, screen);
    ASSERT_TRUE(found) << "no picture of Mutter's output";
    const QRect client = *found;
    ASSERT_EQ(client.size(), ClientSize) << "no client area of the scene's size on Mutter's output\n"
                                         << mutter.Log().right(2000).toStdString();
    ASSERT_GE(client.top(), 64);
    // The title bar above the menu bar: the caption's letters and the buttons' marks are darker
    // than the bar.
    int dark = 0;
    for (int y = client.top() - 64; y < client.top() - 21; ++y)
        for (int x = client.left(); x <= client.right(); ++x)
            dark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(dark, 50) << "the program's own title bar with a caption and buttons";

    ExpectWholeTickShots([&mutter] { return mutter.Screenshot(); }, client, 1, running, 6, 200,
                         QStringLiteral("mutter"));
}

} // namespace
