// Every picture of the client area under Wine is the real scene's frame after some tick, every
// pixel, at 96 dpi and enlarged by nearest neighbour at 120, 144 and 168 dpi (1.25, 1.5 and 1.75
// times): one BitBlt a tick, so no grab catches half of one tick and half of the next. Wine
// sends a window's pixels to the X server with plain image requests, each a whole tick, unless
// the server offers shared memory: then it hands over its own drawing memory, which the next tick
// may change before the server has read it (XShmPutImage without waiting for completion), and
// about one grab in two thousand under load shows a tear of Wine's making. So the exact check
// runs without MIT-SHM, and with it the tears must stay that rare. A repaint the desktop asks for
// shows the tick's elements without the shapes where it repaints, and under Wine the first
// expose can come in parts.
//
// Label1's text comes from GDI, not from the scene's painter, so it is checked on its own: its
// box is taken from the grab for the frame's comparison, and then, for the caption of the tick
// found, it must hold the text in black (with GDI's grays of antialiasing between black and the
// face colour, nothing else), inside the box, from its left edge and top; empty before the first
// cycle ends. Under a Russian locale the face asked for, the bitmap "MS Sans Serif" with Cyrillic
// letters, is known: there the box must equal, pixel for pixel, what GDI draws for that font on
// its own (wine-probe label); under C.UTF-8 Wine substitutes a sans serif.

#include "QtPixels.h"
#include "ReferenceScene.h"
#include "Scene.h"
#include "WineDesktop.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);

struct FrameSetup {
    const char* name;
    int dpi;
    QSize desktop;
    bool russian;
    bool sharedMemory = false;
};

std::ostream& operator<<(std::ostream& out, const FrameSetup& setup) { return out << setup.name; }

// What is wrong with the label box `box` of `seen` showing `caption`, or nothing.
std::string LabelFault(const QImage& seen, const QRect& box, const std::string& caption, qreal ratio)
{
    QRect ink;
    bool black = false;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = seen.pixel(x, y);
            if (pixel == Face)
                continue;
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel) || qRed(pixel) > qRed(Face))
                return "a pixel neither black, face nor a gray between them at " + std::to_string(x) + "," +
                       std::to_string(y);
            black = black || pixel == qRgb(0, 0, 0);
            ink |= QRect(x, y, 1, 1);
        }
    if (caption.empty())
        return ink.isEmpty() ? std::string() : "text in the box of an empty caption";
    if (!black)
        return "no black text for \"" + caption + "\"";
    if (ink.left() - box.left() > std::lround(3 * ratio))
        return "the text starts " + std::to_string(ink.left() - box.left()) + " px from the box's left edge";
    if (ink.top() - box.top() > std::lround(8 * ratio))
        return "the text starts " + std::to_string(ink.top() - box.top()) + " px below the box's top";
    // Wine draws the bitmap face at its one size whatever the dpi: some 74 px for the counter.
    if (ink.width() < 40)
        return "the text is only " + std::to_string(ink.width()) + " px wide for \"" + caption + "\"";
    return {};
}

class WineFrameTest : public ::testing::TestWithParam<FrameSetup> {};

TEST_P(WineFrameTest, EveryGrabIsAWholeTickAndTheLabelIsGdisText)
{
    const FrameSetup& setup = GetParam();
    const qreal ratio = setup.dpi / 96.0;
    WineDesktop desktop({setup.dpi, setup.desktop, setup.russian, setup.sharedMemory});
    ASSERT_TRUE(desktop.Start()) << desktop.Failure().toStdString();
    ReferenceScene reference;
    reference.AcceptPartialDesktopRepaints();
    reference.TakeLabelFromSeen();
    const QRect box = reference.LabelBox(ratio);

    long grabs = 0;
    long notWhole = 0;
    long labelsChecked = 0;
    std::string firstFault;
    std::string labelFault;
    bool sawCounter = false;
    // Through the walk, the climb and the flight to the first counter, 211 ticks in, and on; Wine
    // takes some seconds to start the program's first run in a locale, as it renews its fonts.
    const qint64 until = std::max<qint64>(10000, desktop.SinceStart() + 8000);
    while (desktop.SinceStart() < until) {
        const QImage seen = desktop.GrabClient().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(seen.isNull());
        ASSERT_EQ(seen.size(), QSize(std::lround(747 * ratio), std::lround(527 * ratio)));
        ++grabs;
        const long last = desktop.SinceStart() / 30 + 100;
        const long tick = reference.Find(seen, ratio, last);
        if (tick < 0) {
            if (++notWhole == 1) {
                firstFault = "at " + std::to_string(desktop.SinceStart()) +
                             " ms: " + reference.Closest(seen, ratio, last).Describe().toStdString();
                seen.save(QStringLiteral("wine-frame-%1.png").arg(QString::fromLatin1(setup.name)));
            }
            continue;
        }
        // Some frames repeat over several ticks (the coffin gone past the edge before the counter
        // goes up): the tick shown is the latest of them whose caption the label shows.
        std::string fault = LabelFault(seen, box, reference.Caption(), ratio);
        while (!fault.empty() && reference.Ticks() < last) {
            reference.AdvanceTo(reference.Ticks() + 1);
            if (reference.Find(seen, ratio, reference.Ticks()) < 0)
                break;
            fault = LabelFault(seen, box, reference.Caption(), ratio);
        }
        const std::string caption = reference.Caption();
        sawCounter = sawCounter || !caption.empty();
        ++labelsChecked;
        if (labelFault.empty() && !fault.empty()) {
            labelFault = fault + " (tick " + std::to_string(tick) + " at " + std::to_string(desktop.SinceStart()) + " ms)";
            seen.save(QStringLiteral("wine-label-%1.png").arg(QString::fromLatin1(setup.name)));
        }
        if (setup.russian && !caption.empty() && labelFault.empty()) {
            const QImage expected = desktop.GdiLabel(caption, ratio, box.size());
            if (expected.isNull())
                labelFault = "wine-probe drew no label";
            else if (seen.copy(box) != expected)
                labelFault = "the label of \"" + caption + "\" is not what GDI draws in " +
                             desktop.LabelFace().toStdString();
        }
    }
    EXPECT_GE(grabs, 60) << "too few grabs to tell";
    if (setup.sharedMemory) {
        EXPECT_LE(notWhole * 200, grabs) << notWhole << " of " << grabs
                                         << " grabs show no whole tick, more than Wine's own tears; the first " << firstFault;
    } else {
        EXPECT_EQ(notWhole, 0) << notWhole << " of " << grabs << " grabs show no whole tick; the first " << firstFault;
    }
    EXPECT_TRUE(sawCounter) << "the first cycle's counter was never seen";
    EXPECT_GT(labelsChecked, 0);
    EXPECT_EQ(labelFault, "");
    if (setup.russian) {
        EXPECT_EQ(desktop.LabelFace().toStdString(), "MS Sans Serif") << "the Russian locale knows the face asked for";
    }
    EXPECT_EQ(desktop.Program().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WineFrameTest,
                         ::testing::Values(FrameSetup{"At96", 96, {1024, 768}, false},
                                           FrameSetup{"At96Russian", 96, {1024, 768}, true},
                                           FrameSetup{"At120", 120, {1600, 1200}, false},
                                           FrameSetup{"At144", 144, {1600, 1200}, false},
                                           FrameSetup{"At144Russian", 144, {1600, 1200}, true},
                                           FrameSetup{"At168", 168, {1600, 1200}, false},
                                           FrameSetup{"At96SharedMemory", 96, {1024, 768}, false, true}),
                         [](const ::testing::TestParamInfo<FrameSetup>& info) { return std::string(info.param.name); });

} // namespace
