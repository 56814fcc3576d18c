// The window as desktops meet it. It is one program with its own icon and class, so task bars
// group and label it; it offers no maximise button, as a fixed-size window cannot use one; its
// client area goes to its designed place where the whole window fits the screen, and otherwise
// moves the least needed to fit, frame included, on small screens and at scale 2; and no
// argument on its command line changes anything, not even Qt's own options.

#include "ProgramWindow.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

constexpr QPoint DesignedClientPlace{135, 141};
// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr std::uint32_t MotifFunctions = 1;
constexpr std::uint32_t MotifDecorations = 2;
constexpr std::uint32_t MotifMaximizeFunction = 0x10;
constexpr std::uint32_t MotifMaximizeDecoration = 0x40;

// The sizes of the icons in a _NET_WM_ICON property: width, height, then width x height pixels.
QSet<int> IconSizes(const std::vector<std::uint32_t>& property)
{
    QSet<int> sizes;
    for (std::size_t at = 0; at + 2 <= property.size();) {
        const std::uint32_t width = property[at];
        const std::uint32_t height = property[at + 1];
        if (width != height)
            sizes.insert(-1);
        sizes.insert(static_cast<int>(width));
        at += 2 + static_cast<std::size_t>(width) * height;
    }
    return sizes;
}

TEST(DesktopWindowTest, HasTheProgramsIconAndClassAndCannotBeMaximised)
{
    ProgramWindow::Options options;
    options.windowManager = true;
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    X11Probe& probe = program.Probe();

    const QSet<int> sizes = IconSizes(probe.Property32(program.Window(), "_NET_WM_ICON"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(size)) << "a " << size << " px icon in _NET_WM_ICON";

    EXPECT_EQ(probe.Property8(program.Window(), "WM_CLASS"), QByteArray("tuvralin\0tuvralin\0", 18))
        << "the class the desktop entry names, however the program was started";

    // Asked for neither a maximise function nor its button. (openbox draws the buttons its theme
    // lists, disabled where the window does not allow them.)
    const std::vector<std::uint32_t> motif = probe.Property32(program.Window(), "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "the window tells the window manager what it offers";
    EXPECT_TRUE((motif[0] & MotifFunctions) && !(motif[1] & MotifMaximizeFunction)) << "no maximise function";
    EXPECT_TRUE((motif[0] & MotifDecorations) && !(motif[2] & MotifMaximizeDecoration)) << "no maximise button";

    // What the window manager made of it.
    const std::vector<QString> allowed = probe.AtomNames(program.Window(), "_NET_WM_ALLOWED_ACTIONS");
    const auto allows = [&allowed](const char* action) {
        return std::find(allowed.begin(), allowed.end(), QString::fromLatin1(action)) != allowed.end();
    };
    EXPECT_TRUE(allows("_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(allows("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(allows("_NET_WM_ACTION_MAXIMIZE_HORZ") || allows("_NET_WM_ACTION_MAXIMIZE_VERT"))
        << "openbox offers to maximise the window";
}

struct Screen {
    const char* screen;
    const char* scale;
    bool designedPlace;  // whether the whole window fits with the client area at its place
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.screen << " at scale " << screen.scale;
}

class ScreenFitTest : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenFitTest, WholeWindowIsOnTheScreenAndAtItsPlaceWhereItFits)
{
    const Screen screen = GetParam();
    ProgramWindow::Options options;
    options.screen = QString::fromLatin1(screen.screen);
    options.scale = QString::fromLatin1(screen.scale);
    options.windowManager = true;
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    X11Probe& probe = program.Probe();

    // The frame settles after the window manager has put it up.
    QThread::msleep(500);
    const QRect frame = probe.Geometry(probe.Frame(program.Window()));
    const QRect visible(QPoint(0, 0), probe.ScreenSize());
    EXPECT_TRUE(visible.contains(frame)) << "the window with its frame, (" << frame.x() << ", " << frame.y() << ") "
                                         << frame.width() << " x " << frame.height() << ", lies on the "
                                         << screen.screen << " screen";
    const qreal ratio = QString::fromLatin1(screen.scale).toDouble();
    const QRect client = program.ClientArea(ratio);
    if (screen.designedPlace) {
        EXPECT_EQ(client.topLeft(), DesignedClientPlace * ratio) << "the client area at its designed place";
    } else {
        // Too wide and too tall at its place: moved the least needed, so it touches both edges,
        // but for less than a logical pixel, the step a program can move its window by.
        EXPECT_LT(visible.right() - frame.right(), ratio) << "moved left the least needed";
        EXPECT_LT(visible.bottom() - frame.bottom(), ratio) << "moved up the least needed";
    }
    // The window manager keeps the window at the size asked for: no device row or column cut off
    // the client area, none left below or beside it.
    EXPECT_EQ(client.size(), QSize(qRound(747 * ratio), qRound(527 * ratio)));
    EXPECT_EQ(client.bottomRight(), probe.Geometry(program.Window()).bottomRight());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(Screen{"1280x1024x24", "1", true}, Screen{"800x600x24", "1", false},
                                           Screen{"1600x1200x24", "2", false}, Screen{"2560x1600x24", "2", true},
                                           Screen{"2000x1400x24", "1.25", true}, Screen{"2000x1400x24", "1.5", true},
                                           Screen{"2000x1400x24", "1.75", true}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name = std::string(info.param.screen).substr(0, std::string(info.param.screen).rfind('x')) +
                                                "_scale" + info.param.scale;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Qt reads options of its own from a command line; none of them may reach it.
TEST(NoCommandLineTest, QtsOwnOptionsChangeNothing)
{
    ProgramWindow::Options options;
    options.arguments = {QStringLiteral("-qwindowtitle"), QStringLiteral("Hacked"), QStringLiteral("-reverse"),
                         QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-geometry"),
                         QStringLiteral("300x200+0+0"), QStringLiteral("--help")};
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    X11Probe& probe = program.Probe();

    EXPECT_EQ(probe.Title(program.Window()), QStringLiteral("Тувралин"));
    const QRect client = program.ClientArea();
    EXPECT_EQ(client.topLeft(), DesignedClientPlace);
    EXPECT_EQ(probe.Geometry(program.Window()).width(), 747);
    // Left to right: the menu item's text at the left end of the bar, none at the right. The bar
    // is painted a moment after the window appears, later on a loaded machine.
    const auto colours = [](const QImage& menu, int from, int to) {
        QSet<QRgb> seen;
        for (int y = 0; y < menu.height(); ++y)
            for (int x = from; x < to; ++x)
                seen.insert(menu.pixel(x, y));
        return seen.size();
    };
    QImage menu;
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(100);
        const QRect window = probe.Geometry(program.Window());
        menu = probe.Grab(QRect(client.left(), window.top(), 747, client.top() - window.top()));
        ASSERT_FALSE(menu.isNull());
    } while (colours(menu, 0, 747) <= 2 && waited.elapsed() < 10000);
    EXPECT_GT(colours(menu, 0, 120), 2) << "the item's text at the left";
    EXPECT_LE(colours(menu, 627, 747), 2) << "nothing at the right";
    EXPECT_EQ(program.Program().state(), QProcess::Running);
    EXPECT_TRUE(program.Program().readAllStandardOutput().isEmpty()) << "--help prints nothing either";
}

} // namespace
