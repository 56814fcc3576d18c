// The Windows program's window under Wine, as a Windows user meets it: the caption "Тувралин", a
// menu bar, a client area of exactly the scene's size at the dpi of the desktop (enlarged 1.25,
// 1.5 ... times at 120, 144 ... dpi), no sizing border or maximise box, placed with its client
// area at the designed place when the whole window fits the work area there and moved the least
// to fit otherwise, its top-left corner on the screen where it cannot fit at all. Choosing the
// menu item changes nothing; WM_CLOSE, as the close box sends it, ends the program at once with
// status 0.

#include "ReferenceScene.h"
#include "WineDesktop.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);

struct Placement {
    const char* name;
    int dpi;
    QSize desktop;
    QSize client;           // device pixels
    QPoint designedClient;  // 2025, 2115 twips at this dpi
};

std::ostream& operator<<(std::ostream& out, const Placement& placement) { return out << placement.name; }

class WinePlacementTest : public ::testing::TestWithParam<Placement> {};

TEST_P(WinePlacementTest, ClientAreaIsTheSceneAtTheDpiAndTheWindowFitsTheWorkArea)
{
    const Placement& p = GetParam();
    WineDesktop desktop({p.dpi, p.desktop, false});
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    const WineDesktop::Answers& window = desktop.Window();
    EXPECT_EQ(window.value("title").toStdString(), "Тувралин");
    EXPECT_EQ(window.value("dpi").toInt(), p.dpi);
    EXPECT_EQ(window.value("caption"), "1");
    EXPECT_EQ(window.value("sizable"), "0") << "the scene has one size";
    EXPECT_EQ(window.value("maximizebox"), "0");
    EXPECT_EQ(window.value("minimizebox"), "1");
    EXPECT_EQ(window.value("visible"), "1");
    EXPECT_EQ(window.value("iconic"), "0");

    const QRect client = desktop.ClientArea();
    EXPECT_EQ(client.size(), p.client);
    const QRect outer = ParseRect(window.value("window"));
    const QRect work = ParseRect(window.value("workarea"));
    const bool fits = outer.width() <= work.width() && outer.height() <= work.height();
    if (fits) {
        EXPECT_TRUE(work.contains(outer)) << "window " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                          << outer.height() << " is not inside the work area";
    } else {
        EXPECT_EQ(outer.topLeft(), work.topLeft()) << "too big to fit, its top-left corner stays on the screen";
    }
    // At the designed place unless that would put part of the window off the work area.
    const QRect designed = outer.translated(p.designedClient - client.topLeft());
    if (work.contains(designed)) {
        EXPECT_EQ(client.topLeft(), p.designedClient);
    } else {
        EXPECT_NE(client.topLeft(), p.designedClient);
    }

    // The client area shows the scene, from its first pixel to its last on the screen.
    const QImage seen = desktop.GrabClient();
    EXPECT_EQ(seen.pixel(0, 0), Face);
    EXPECT_EQ(seen.pixel(std::min(seen.width(), work.right() + 1 - client.left()) - 1, 0), Face);
}

INSTANTIATE_TEST_SUITE_P(
    Dpis, WinePlacementTest,
    ::testing::Values(Placement{"At96", 96, {1024, 768}, {747, 527}, {135, 141}},
                      Placement{"At120MovedToFit", 120, {1024, 768}, {934, 659}, {169, 176}},
                      Placement{"At144", 144, {1600, 1200}, {1121, 791}, {203, 212}},
                      Placement{"At144TooBigForTheScreen", 144, {1024, 768}, {1121, 791}, {203, 212}},
                      Placement{"At168", 168, {1600, 1200}, {1307, 922}, {236, 247}},
                      Placement{"At192", 192, {1600, 1200}, {1494, 1054}, {270, 282}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST(WineWindowTest, HasItsCaptionBarAndAMenuBarWithTheOneItem)
{
    WineDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    // The virtual desktop draws the caption as Windows does: a coloured bar with the icon, the
    // title and the boxes, above the menu bar.
    const QRect outer = ParseRect(desktop.Window().value("window"));
    const QRect client = desktop.ClientArea();
    const int height = desktop.Window().value("menubar.height").toInt();
    const QImage caption = desktop.Screen().Grab(
        QRect(outer.left(), outer.top() + 3, outer.width(), client.top() - height - outer.top() - 3));
    QSet<QRgb> colours;
    for (int y = 0; y < caption.height(); ++y)
        for (int x = 0; x < caption.width(); ++x)
            colours.insert(caption.pixel(x, y));
    EXPECT_GE(colours.size(), 4) << "no caption bar drawn above the menu bar";

    EXPECT_EQ(height, desktop.Window().value("menubar.expected").toInt()) << "one line of menu bar above the client area";
    // "Зарбик" is dark text near the bar's left end, and nothing else is on it.
    const QImage bar = desktop.Screen().Grab(QRect(client.left(), client.top() - height, client.width(), height));
    int leftmost = bar.width();
    int rightmost = -1;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            if (qGray(bar.pixel(x, y)) < 80) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no text on the menu bar";
    EXPECT_LT(leftmost, 15);
    EXPECT_GT(rightmost - leftmost, 20) << "a word of six letters";
    EXPECT_LT(rightmost, 80) << "one item only";
}

TEST(WineWindowTest, ChoosingTheMenuItemChangesNothing)
{
    WineDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    ASSERT_TRUE(desktop.Tell({QStringLiteral("command"), QStringLiteral("1")}));
    QThread::msleep(300);
    ASSERT_EQ(desktop.Program().state(), QProcess::Running);
    // Still the cartoon, on time: a whole frame of a tick near the clock's.
    ReferenceScene reference;
    reference.TakeLabelFromSeen();
    reference.AdvanceTo(desktop.SinceStart() / 30 - 30);
    EXPECT_GE(reference.Find(desktop.GrabClient(), 1, desktop.SinceStart() / 30 + 200), 0);
}

TEST(WineWindowTest, ClosedItEndsAtOnceWithStatusZero)
{
    WineDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    QThread::msleep(500);
    // wine-probe takes a second to start; the program ends as soon as the message is posted.
    ASSERT_TRUE(desktop.Tell({QStringLiteral("close")}));
    QElapsedTimer closing;
    closing.start();
    ASSERT_TRUE(desktop.Program().waitForFinished(5000)) << "still running 5 s after WM_CLOSE";
    // The program quits within milliseconds; Wine's own teardown of the process once took 2 s.
    EXPECT_LT(closing.elapsed(), 3000);
    EXPECT_EQ(desktop.Program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(desktop.Program().exitCode(), 0);
}

} // namespace
