// The program as a user meets it: started with a real X display, it opens its window with the
// caption, the menu bar and a 747 x 527 client area at its designed place, draws the scene,
// keeps running, and ends without error when the window is closed. Without a display it can open
// it says why in one line instead of aborting.

#include "X11Probe.h"
#include "XvfbServer.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

namespace {

constexpr QRgb Face = qRgb(192, 192, 192);

QProcessEnvironment WithoutDisplays()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb.Running()) << "Xvfb did not start";
        probe = std::make_unique<X11Probe>(xvfb.Display());
        ASSERT_TRUE(probe->Connected());
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // Starts the program as a desktop session would: a display and a private runtime folder.
    void Start()
    {
        QProcessEnvironment environment = WithoutDisplays();
        environment.insert(QStringLiteral("DISPLAY"), xvfb.Display());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TUVRALIN), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        // Generous: a sanitizer build on a loaded machine can take seconds to start.
        window = probe->WaitForWindow(QStringLiteral("Тувралин"), 30000);
        ASSERT_NE(window, 0u) << "no window titled Тувралин appeared; the program's stderr: "
                              << program.readAllStandardError().toStdString();
    }

    // Waits for the program's end and expects a clean one: status 0, nothing on stderr.
    void ExpectCleanEnd(const char* after)
    {
        ASSERT_TRUE(program.waitForFinished(5000)) << after << " did not end the program";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << after;
        EXPECT_EQ(program.exitCode(), 0) << after;
        EXPECT_EQ(program.readAllStandardError().toStdString(), "") << after;
    }

    // Every colour of the scene's pictures and shapes; the label is left out, its text is smoothed.
    static int StrayPixels(const QImage& client)
    {
        const QSet<QRgb> scene = {Face, qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 255),
                                  qRgb(255, 255, 0), qRgb(0, 0, 255)};
        int stray = 0;
        for (int y = 0; y < client.height(); ++y)
            for (int x = 0; x < client.width(); ++x)
                if (!QRect(24, 32, 169, 41).contains(x, y) && !scene.contains(client.pixel(x, y)))
                    ++stray;
        return stray;
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // The client area: the bottom 747 x 527 of the window, below the menu bar.
    QRect ClientArea()
    {
        const QRect frame = probe->Geometry(window);
        return {frame.left(), frame.bottom() - 526, 747, 527};
    }

    XvfbServer xvfb;
    QTemporaryDir runtime;
    std::unique_ptr<X11Probe> probe;
    QProcess program;
    std::uint32_t window = 0;
};

TEST_F(RealWindowTest, OpensDrawsKeepsRunningAndEndsWhenClosed)
{
    EXPECT_EQ(probe->Title(window), QStringLiteral("Тувралин"));
    const QRect frame = probe->Geometry(window);
    EXPECT_EQ(frame.width(), 747);
    EXPECT_GT(frame.height(), 527) << "a menu bar above the client area";
    EXPECT_EQ(ClientArea().topLeft(), QPoint(135, 141)) << "the client area at its designed place";

    QThread::sleep(3);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program keeps running";

    const QImage client = probe->Grab(ClientArea());
    ASSERT_FALSE(client.isNull());
    EXPECT_EQ(client.pixel(5, 5), Face) << "face-coloured background";
    EXPECT_EQ(client.pixel(400, 508), qRgb(0, 0, 0)) << "the ground is drawn";
    EXPECT_EQ(client.pixel(720, 127), qRgb(0, 0, 0)) << "the platform is drawn";
    QSet<QRgb> ladderColours;
    for (int y = 150; y < 480; ++y)
        for (int x = 632; x < 702; ++x)
            ladderColours.insert(client.pixel(x, y));
    EXPECT_TRUE(ladderColours.contains(qRgb(255, 0, 0))) << "the ladder is drawn";

    const QImage menu = probe->Grab(QRect(frame.topLeft(), QSize(747, frame.height() - 527)));
    QSet<QRgb> menuColours;
    for (int y = 0; y < menu.height(); ++y)
        for (int x = 0; x < 120; ++x)
            menuColours.insert(menu.pixel(x, y));
    EXPECT_GT(menuColours.size(), 2) << "the menu bar shows its item's text";

    // About 100 ticks in: the man is in mid-flight.
    probe->RequestClose(window);
    ExpectCleanEnd("closing the window");
}

TEST_F(RealWindowTest, UncoveredOrRestoredWindowShowsOnlyTheScene)
{
    QThread::msleep(500);
    const QRect client = ClientArea();
    // Another window over half the scene, then away again.
    const std::uint32_t cover = probe->CoverWith(QRect(client.topLeft() + QPoint(100, 80), QSize(400, 400)),
                                                 qRgb(255, 0, 255));
    QThread::msleep(300);
    probe->Unmap(cover);
    QThread::msleep(150);
    EXPECT_EQ(StrayPixels(probe->Grab(client)), 0) << "traces of the covering window";

    // Minimised and restored, as a window manager does it: unmapped, then mapped again.
    probe->Unmap(window);
    QThread::msleep(300);
    probe->Map(window);
    QThread::msleep(300);
    const QImage restored = probe->Grab(ClientArea());
    EXPECT_EQ(StrayPixels(restored), 0);
    EXPECT_EQ(restored.pixel(5, 5), Face);
    ASSERT_EQ(program.state(), QProcess::Running);
}

TEST_F(RealWindowTest, SigintAndSigtermEndItCleanly)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        QThread::msleep(300);
        ASSERT_EQ(program.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ExpectCleanEnd(signal == SIGINT ? "SIGINT" : "SIGTERM");
        if (signal == SIGINT) {
            ASSERT_NO_FATAL_FAILURE(Start());
        }
    }
}

// An Xauthority file of one MIT-MAGIC-COOKIE-1 entry for any host; an X server started with it
// takes that cookie alone.
bool WriteAuthority(const QString& path)
{
    const auto counted = [](const QByteArray& data) {
        return QByteArray(1, static_cast<char>(data.size() >> 8)) + QByteArray(1, static_cast<char>(data.size() & 0xff)) + data;
    };
    const QByteArray entry = QByteArray("\xff\xff", 2) + counted({}) + counted("0") + counted("MIT-MAGIC-COOKIE-1") +
                             counted(QByteArray(16, '\x5a'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size();
}

// Nothing to show the window on: no display at all, a display that cannot be opened or that
// refuses the program, a Wayland display with no compositor behind it (with a runtime folder and
// without one), a platform that does not exist. Each is one line on stderr naming the cause,
// then status 1: no abort, and none of the lines around it that Qt prints or that the libraries
// under it write themselves (libxcb's "Authorization required", libwayland's complaint about
// XDG_RUNTIME_DIR): the line carries those instead.
TEST(NoDisplayTest, SaysWhyInOneLineAndExitsWithStatusOne)
{
    QTemporaryDir home;  // no .Xauthority in it
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString authority = home.filePath(QStringLiteral("server-authority"));
    ASSERT_TRUE(WriteAuthority(authority));
    XvfbServer guarded(QStringLiteral("640x480x24"), {QStringLiteral("-auth"), authority});
    ASSERT_TRUE(guarded.Running()) << "Xvfb did not start";

    struct Case {
        QString name;
        QStringList settings;  // "NAME=value", set on top of an environment without any display
        QStringList named;     // what the line must name, after how it starts
        const char* start;
    };
    const QString noCompositor = QStringLiteral("WAYLAND_DISPLAY=no-such-compositor");
    const std::vector<Case> cases = {
        {QStringLiteral("no display variable"), {}, {}, "tuvralin: no display to open"},
        {QStringLiteral("DISPLAY=:999"), {QStringLiteral("DISPLAY=:999")}, {QStringLiteral(":999")}, "tuvralin: cannot start: "},
        {QStringLiteral("a display that wants a cookie"),
         {QStringLiteral("DISPLAY=") + guarded.Display(), QStringLiteral("HOME=") + home.path()},
         {guarded.Display(), QStringLiteral("Authorization required")}, "tuvralin: cannot start: "},
        {QStringLiteral("no compositor"), {noCompositor, QStringLiteral("XDG_RUNTIME_DIR=") + runtime.path()},
         {QStringLiteral("no-such-compositor")}, "tuvralin: cannot start: "},
        {QStringLiteral("no compositor, no runtime folder"), {noCompositor},
         {QStringLiteral("no-such-compositor"), QStringLiteral("XDG_RUNTIME_DIR")}, "tuvralin: cannot start: "},
        {QStringLiteral("QT_QPA_PLATFORM=bogus"), {QStringLiteral("QT_QPA_PLATFORM=bogus")}, {QStringLiteral("bogus")},
         "tuvralin: cannot start: "},
    };
    for (const Case& c : cases) {
        const std::string name = c.name.toStdString();
        QProcessEnvironment environment = WithoutDisplays();
        for (const char* variable : {"XAUTHORITY", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(variable));
        for (const QString& setting : c.settings)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TUVRALIN), {});
        ASSERT_TRUE(program.waitForFinished(10000)) << name;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name << ": no abort";
        EXPECT_EQ(program.exitCode(), 1) << name;
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << name << ":\n" << err.toStdString();
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.start))) << name << ":\n" << err.toStdString();
        for (const QString& named : c.named)
            EXPECT_TRUE(err.contains(named)) << name << ": names " << named.toStdString() << ":\n" << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty()) << name;
    }
}

} // namespace
