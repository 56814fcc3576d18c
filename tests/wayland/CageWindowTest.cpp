// Under cage, a kiosk compositor, the window must still be a desktop window as a user knows it:
// cage offers decorations but answers that the client draws them, and puts the window's surface
// at its top-left corner, so the title bar must be part of the program's own surface (a title
// bar on a surface of its own above the window would lie off the screen there). And cage offers
// no viewport: the window is drawn at the output's whole scale, its every composited picture one
// tick's frame.

#include "CageServer.h"
#include "FaceColouredArea.h"
#include "WaylandProgram.h"
#include "WholeTickShots.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QSize ClientSize(747, 527);

TEST(CageWindowTest, ShowsItsOwnTitleBarAndWholeTickFrames)
{
    CageServer cage;
    ASSERT_TRUE(cage.Failure().isEmpty()) << cage.Failure().toStdString();
    WaylandProgram program(cage.Socket(), cage.RuntimeDir());
    ASSERT_TRUE(program.Start());
    QElapsedTimer running;
    running.start();

    QImage screen;
    const std::optional<QRect> found = WaitForFaceColouredArea([&cage] { return cage.Screenshot(); },
                                                               [&program] { return program.Running(); }, ClientSize, screen);
    ASSERT_TRUE(found) << "grim gave no picture\n" << cage.Log().right(2000).toStdString();
    const QRect client = *found;
    ASSERT_EQ(client.size(), ClientSize) << "no client area of the scene's size on cage's output";
    EXPECT_EQ(client.left(), 0) << "cage shows the window at its top-left corner";
    ASSERT_GE(client.top(), 40) << "a title bar and a menu bar above the client area";

    // The title bar, the window's top rows: the caption's letters and the buttons' marks are
    // darker than the bar.
    int dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < ClientSize.width(); ++x)
            dark += qGray(screen.pixel(x, y)) < 96;
    EXPECT_GT(dark, 50) << "a title bar with a caption and buttons on the program's own surface";

    ExpectWholeTickShots([&cage] { return cage.Screenshot(); }, client, 1, running, 6, 200, QStringLiteral("cage"));
}

} // namespace
