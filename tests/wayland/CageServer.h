#pragma once

#include "CompositorProcess.h"

#include <QImage>
#include <QString>

// A private headless cage for one test (wlroots, the pixman renderer): a kiosk compositor that
// offers no viewport and no title bars of its own, and shows its clients' windows at its top-left
// corner. cage refuses to run as root, so as root it runs as the unprivileged user 65534, as
// SwayServer does; its own client is a placeholder, and the test's clients, as root, use its
// socket.
class CageServer {
public:
    CageServer();

    const QString& Failure() const { return process_.Failure(); }
    const QString& Socket() const { return process_.Socket(); }
    QString RuntimeDir() const { return process_.RuntimeDir(); }
    QString Log() const { return process_.Log(); }

    /// The whole output as cage last drew it (grim), or a null image.
    QImage Screenshot();

private:
    CompositorProcess process_;
    int shots_ = 0;
};
