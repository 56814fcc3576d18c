/*
 * Starts a headless cage with its own runtime folder, through CompositorProcess and as user 65534
 * when the test is root, and waits until its Wayland socket appears. Screenshot then runs grim as
 * a client of that socket and reads back the PNG file grim wrote.
 */
#include "CageServer.h"

#include <QDir>

CageServer::CageServer() : process_(QStringLiteral("cage"))
{
    if (process_.Failed())
        return;
    // cage ends with its own client: one that waits longer than any test.
    const QStringList cage = process_.Unprivileged(
        {QStringLiteral("cage"), QStringLiteral("--"), QStringLiteral("sleep"), QStringLiteral("600")});
    if (process_.Failed())
        return;
    QProcessEnvironment environment = process_.Environment();
    environment.insert(QStringLiteral("HOME"), process_.RuntimeDir());
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    if (!process_.Start(cage.first(), cage.mid(1), environment, QStringLiteral("cage (is the cage package installed?)")))
        return;
    // cage names its socket itself.
    const auto socket = [this] {
        // Each entry named wayland- plus one character is taken as the socket; if several match,
        // the last one listed wins.
        for (const QString& name : QDir(process_.RuntimeDir()).entryList({QStringLiteral("wayland-?")}, QDir::System))
            process_.SetSocket(name);
        return !process_.Socket().isEmpty();
    };
    process_.WaitFor(socket, 10000, 50, QStringLiteral("no socket"));
}

QImage CageServer::Screenshot()
{
    // The count in the name gives each grab its own file, shot-1.png, shot-2.png and so on, so no
    // grab overwrites an earlier one.
    const QString file = process_.FilePath(QStringLiteral("shot-%1.png").arg(++shots_));
    bool ok = false;
    process_.RunClient(QStringLiteral("grim"), {file}, {}, {}, &ok);
    if (!ok)
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}
