#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private headless cage for one test (wlroots, the pixman renderer): a kiosk compositor that
// offers no viewport and no title bars of its own, and shows its clients' windows at its top-left
// corner. cage refuses to run as root, so as root it runs as the unprivileged user 65534, as
// SwayServer does; its own client is a placeholder, and the test's clients, as root, use its
// socket. Ended with the test.
class CageServer {
public:
    CageServer();
    ~CageServer();
    CageServer(const CageServer&) = delete;
    CageServer& operator=(const CageServer&) = delete;

    const QString& Failure() const { return failure_; }
    const QString& Socket() const { return socket_; }
    QString RuntimeDir() const { return runtime_.path(); }
    QString Log() const;

    /// The whole output as cage last drew it (grim), or a null image.
    QImage Screenshot();

private:
    QTemporaryDir runtime_;
    QProcess process_;
    QString socket_;
    QString failure_;
    int shots_ = 0;
};
