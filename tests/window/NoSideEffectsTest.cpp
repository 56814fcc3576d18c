// The program leaves nothing behind and says nothing when all is well. Without a session bus it
// must start none: Qt D-Bus's X11 autolaunch once started a dbus-launch and a dbus-daemon, for
// Qt's accessibility and global menu and the program's screen saver watch, and they lived until
// the X server ended. And with XDG_RUNTIME_DIR unset, as for root outside a login session, every
// start printed Qt's line about the runtime folder, which the program does not use.

#include "ProgramWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <set>

namespace {

// The processes whose parent is `parent`, by name.
std::multiset<QString> ChildrenOf(qint64 parent)
{
    std::multiset<QString> names;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID ...": the name may hold spaces, so fields are counted after it.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close > 0 && fields.size() > 1 && fields[1].toLongLong() == parent)
            names.insert(QString::fromUtf8(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1)));
    }
    return names;
}

TEST(NoSideEffectsTest, WithoutASessionBusItStartsNoProcess)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/bin/dbus-launch")))
        << "dbus-launch (dbus-x11) is installed, so that an autolaunch would show";
    // What the program starts and leaves becomes this process's child, not init's.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::multiset<QString> before = ChildrenOf(getpid());
    {
        ProgramWindow program;  // no DBUS_SESSION_BUS_ADDRESS, a runtime folder without a bus
        ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
        ProgramWindow::Pump(2000);
        EXPECT_TRUE(ChildrenOf(program.Pid()).empty()) << "the program has a child: " << ChildrenOf(program.Pid()).begin()->toStdString();
        std::multiset<QString> now = ChildrenOf(getpid());
        for (const QString& known : before)
            now.erase(now.find(known));
        for (const char* ours : {"Xvfb", "tuvralin"})
            if (const auto found = now.find(QString::fromLatin1(ours)); found != now.end())
                now.erase(found);
        for (const QString& left : now)
            ADD_FAILURE() << "a process the program started: " << left.toStdString();
        EXPECT_TRUE(program.Program().readAllStandardError().isEmpty());
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(NoSideEffectsTest, WithoutARuntimeFolderItSaysNothing)
{
    ProgramWindow::Options options;
    options.runtimeDir = false;
    ProgramWindow program(options);
    ASSERT_TRUE(program.Start()) << program.Failure().toStdString();
    ProgramWindow::Pump(1000);
    EXPECT_EQ(program.Program().state(), QProcess::Running);
    EXPECT_EQ(program.Program().readAllStandardError(), QByteArray());
}

} // namespace
