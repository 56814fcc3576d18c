/*
 * Sums voluntary and nonvoluntary context switches over every thread of a process from the Linux
 * /proc task status files; both lines contain the marker, and a thread whose status cannot be
 * opened is skipped.
 */
#include "ProcessWakeUps.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

long ContextSwitchesOf(qint64 pid)
{
    long total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return total;
}
