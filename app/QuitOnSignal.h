#pragma once

#include <QObject>

class QSocketNotifier;

/// Ends the event loop cleanly, with status 0, on SIGINT or SIGTERM. The signal handler only
/// writes a byte to a pipe; the quit itself happens on the event thread.
class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    static void Handle(int signal);

    QSocketNotifier* notifier_ = nullptr;
};
