// Behind the desktop's screen saver the program must not wake up, whichever desktop it is: each
// registers its own name on the session bus, and some register only that one (mate-screensaver
// owns org.mate.ScreenSaver alone, and under a compositing manager, where the X server tells
// nothing, the program once ticked on behind it). And the user's bus is found where libdbus finds
// it when DBUS_SESSION_BUS_ADDRESS is unset, in the runtime folder.

#include "FakeScreenSaver.h"
#include "ProgramWindow.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

class DesktopScreenSaverTest : public ::testing::TestWithParam<const char*> {};

// Under a compositing manager, so that only the screen saver can tell the window is unseen.
TEST_P(DesktopScreenSaverTest, ItsScreenSaverPausesTheProgramUntilItIsOff)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "no private dbus-daemon";
    QDBusConnection desktop = bus.Connect();
    ASSERT_TRUE(desktop.isConnected());
    FakeScreenSaver screenSaver(desktop, QString::fromLatin1(GetParam()), true);
    ASSERT_TRUE(screenSaver.Registered()) << screenSaver.Name().toStdString();

    ProgramWindow::Options options;
    options.sessionBus = bus.Address();
    options.compositor = true;
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();

    ProgramWindow::Pump(1000);
    EXPECT_LE(program.WakeUpsOver(3000), 6) << "wake-ups in 3 s behind " << screenSaver.Name().toStdString()
                                            << ", on at the start; ticking would be 100";
    screenSaver.Set(false);
    ProgramWindow::Pump(300);
    EXPECT_GE(program.WakeUpsOver(1000), 25) << "it ticks once the screen saver is off";
    screenSaver.Set(true);
    ProgramWindow::Pump(500);
    EXPECT_LE(program.WakeUpsOver(3000), 6) << "wake-ups in 3 s after " << screenSaver.Name().toStdString()
                                            << " said it is on";
    EXPECT_EQ(program.Program().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopScreenSaverTest,
                         ::testing::Values("freedesktop", "gnome", "mate", "cinnamon", "xfce"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SessionBusTest, TheUsersBusInTheRuntimeFolderIsFollowed)
{
    ProgramWindow::Options options;  // no DBUS_SESSION_BUS_ADDRESS
    options.compositor = true;
    ProgramWindow program(options);
    PrivateSessionBus bus(program.RuntimeDir() + QStringLiteral("/bus"));
    ASSERT_FALSE(bus.Address().isEmpty()) << "no private dbus-daemon";
    QDBusConnection desktop = bus.Connect();
    ASSERT_TRUE(desktop.isConnected());
    FakeScreenSaver screenSaver(desktop, QStringLiteral("freedesktop"), true);
    ASSERT_TRUE(screenSaver.Registered());

    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    ProgramWindow::Pump(1000);
    EXPECT_LE(program.WakeUpsOver(3000), 6) << "wake-ups in 3 s behind the screen saver on the user's bus";
    screenSaver.Set(false);
    ProgramWindow::Pump(300);
    EXPECT_GE(program.WakeUpsOver(1000), 25) << "it ticks once the screen saver is off";
}

} // namespace
