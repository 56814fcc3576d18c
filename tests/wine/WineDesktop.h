#pragma once

#include "X11Probe.h"
#include "XvfbServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <utility>

// One test's Windows under Wine, as a user's would be: a private Xvfb, a copy of the prepared
// prefix (make-prefix) in a folder of its own, Wine's virtual desktop of a given size and dpi, a
// locale. The program runs in it and is looked at from inside (wine-probe, a Windows program)
// and from outside (the X server's pixels). Everything it started ends with it.
class WineDesktop {
public:
    struct Options {
        int dpi = 96;                 // HKCU\Control Panel\Desktop\LogPixels
        QSize desktop{1024, 768};     // the virtual desktop's size
        bool russian = false;         // ru_RU.UTF-8, else C.UTF-8
        bool sharedMemory = true;     // Xvfb offers MIT-SHM, which Wine then uses for its windows
    };
    using Answers = QMap<QString, QString>;

    explicit WineDesktop(const Options& options);
    WineDesktop() : WineDesktop(Options()) {}
    ~WineDesktop();
    WineDesktop(const WineDesktop&) = delete;
    WineDesktop& operator=(const WineDesktop&) = delete;

    /// The prefix and the display; false, with the reason in Failure(), if they are not there.
    bool Prepare();
    /// Prepares, starts the program and waits for its window; false, with the reason in Failure().
    bool Start();
    const QString& Failure() const { return failure_; }

    /// Runs a Windows program in the prefix to its end; its standard output.
    QString RunWine(const QStringList& arguments, int* status = nullptr, int milliseconds = 60000);
    /// Runs wine-probe with `arguments`; its NAME=VALUE answers, empty when it failed.
    Answers Probe(const QStringList& arguments);
    /// Runs wine-probe for a command that answers nothing; whether it worked.
    bool Tell(const QStringList& arguments);
    /// Waits until no Windows process of the prefix runs any more.
    void WaitForWine();
    /// A path of the Linux file system as Windows programs in the prefix name it.
    static QString WindowsPath(const QString& path);
    QString PrefixPath() const { return folder_.path() + QStringLiteral("/prefix"); }

    X11Probe& Screen() { return *screen_; }
    QProcess& Program() { return program_; }
    qint64 Pid() const { return program_.processId(); }
    /// Milliseconds since the program was started: its first tick came later, so the tick it
    /// shows is at most this over 30.
    qint64 SinceStart() const { return started_.elapsed(); }
    /// The window as wine-probe saw it at Start().
    const Answers& Window() const { return window_; }
    /// The client area on the screen: the virtual desktop lies at the X server's origin.
    QRect ClientArea() const;
    QImage GrabClient() { return screen_->Grab(ClientArea()); }
    /// Context switches of all the program's threads so far: its wake-ups.
    long ContextSwitches() const;
    /// What GDI draws on its own for `caption` in the described font at `ratio` (wine-probe
    /// label), `size` pixels from the label box's corner; null if it could not; made once a caption.
    QImage GdiLabel(const std::string& caption, qreal ratio, const QSize& size);
    /// The face GDI chose for the last label it drew.
    const QString& LabelFace() const { return labelFace_; }

private:
    QProcessEnvironment Environment() const;

    Options options_;
    QTemporaryDir folder_;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<X11Probe> screen_;
    QProcess program_;
    QElapsedTimer started_;
    Answers window_;
    QString failure_;
    std::map<std::pair<std::string, qreal>, QImage> labels_;
    QString labelFace_;
};

/// "X Y W H" as a rectangle.
QRect ParseRect(const QString& text);
