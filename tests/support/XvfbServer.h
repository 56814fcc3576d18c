#pragma once

#include <QProcess>
#include <QString>

// A private Xvfb server for one test: started on a free display number, ended with the test.
class XvfbServer {
public:
    /// `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH. With an `authority` file (Xvfb's -auth),
    /// only clients holding one of its cookies may connect.
    explicit XvfbServer(const QString& screen = QStringLiteral("1280x1024x24"), const QString& authority = {});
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
