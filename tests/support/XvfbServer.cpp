/*
 * Starts Xvfb with -displayfd so it picks a free display number itself and reports it over a pipe,
 * then reads that number into display_. display_ stays empty when the pipe, the start or the
 * report fails, and Running() tests exactly that. The destructor stops the process, killing it if
 * it does not end in time.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>

XvfbServer::XvfbServer(const QString& screen, const QStringList& options)
{
    // Xvfb writes the display number it chose to the descriptor given by -displayfd.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Only the write end goes to Xvfb; the read end closes in the child at exec.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    process_.setProgram(QStringLiteral("Xvfb"));
    process_.setArguments(QStringList{QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                                      QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                      QStringLiteral("-noreset")} +
                          options);
    // Xvfb reports every display number it finds taken on the way; that is not news.
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before exec and clears close-on-exec on the write end, so Xvfb inherits it
    // under the number given on its command line.
    process_.setChildProcessModifier([fd = fds[1]] { fcntl(fd, F_SETFD, 0); });
    process_.start();
    // With the parent's write end closed, the read below ends at end of file if Xvfb exits without
    // writing, instead of blocking.
    close(fds[1]);
    if (!process_.waitForStarted(5000)) {
        close(fds[0]);
        return;
    }
    QByteArray number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(fds[0]);
    if (!number.isEmpty())
        display_ = QStringLiteral(":") + QString::fromLatin1(number);
}

XvfbServer::~XvfbServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(2000);
    }
}
