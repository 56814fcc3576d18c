#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A private Xvfb server for one test: started on a free display number, ended with the test.
class XvfbServer {
public:
    /// `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH; `options` go to Xvfb as well, such as
    /// `-extension MIT-SHM` for a server without shared memory.
    explicit XvfbServer(const QString& screen = QStringLiteral("1280x1024x24"), const QStringList& options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return !display_.isEmpty(); }
    /// ":N", the value for DISPLAY.
    const QString& Display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};
