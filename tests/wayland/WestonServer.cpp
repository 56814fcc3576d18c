#include "WestonServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Plain background, no panel and no animations, so that what the test grabs is only the
// client's window, drawn at full strength from its first frame on.
constexpr const char* Config = R"([core]
idle-time=0

[shell]
background-color=0xff102030
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
)";

} // namespace

// Weston writes its own log with --log; its standard output and error go beside it.
WestonServer::WestonServer(int scale)
    : process_(QStringLiteral("weston"), {QStringLiteral("weston.log"), QStringLiteral("weston.out")})
{
    if (process_.Failed())
        return;
    QFile config(process_.FilePath(QStringLiteral("weston.ini")));
    if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
        process_.Fail(QStringLiteral("cannot write weston.ini"));
        return;
    }
    config.close();

    process_.SetSocket(QStringLiteral("tuvralin-test-%1").arg(QCoreApplication::applicationPid()));
    // The pixman renderer: the headless backend draws nothing without a renderer, and there is
    // no GPU to count on. --debug lets weston-screenshooter and weston-debug in.
    const QStringList arguments = {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                                   QStringLiteral("--width=1280"), QStringLiteral("--height=1024"),
                                   QStringLiteral("--socket=") + process_.Socket(),
                                   QStringLiteral("--config=") + config.fileName(),
                                   QStringLiteral("--log=") + process_.FilePath(QStringLiteral("weston.log")),
                                   QStringLiteral("--idle-time=0"), QStringLiteral("--debug"),
                                   QStringLiteral("--scale=%1").arg(scale)};
    if (!process_.Start(QStringLiteral("weston"), arguments, process_.Environment(),
                        QStringLiteral("weston (is the weston package installed?)")))
        return;
    const QString socketPath = process_.FilePath(process_.Socket());
    process_.WaitFor([&socketPath] { return QFileInfo::exists(socketPath); }, 5000, 20, QStringLiteral("no socket"));
}

QString WestonServer::SceneGraph()
{
    return QString::fromUtf8(process_.RunClient(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")}));
}

QImage WestonServer::Screenshot()
{
    // weston-screenshooter names its file after the current second: one folder per shot.
    QDir folder(process_.RuntimeDir());
    const QString name = QStringLiteral("shot-%1").arg(++shots_);
    if (!folder.mkdir(name) || !folder.cd(name))
        return {};
    process_.RunClient(QStringLiteral("weston-screenshooter"), {}, {}, folder.path());
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    if (files.size() != 1)
        return {};
    return QImage(folder.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
}
