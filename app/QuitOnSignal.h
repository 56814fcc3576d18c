#pragma once

#include <QObject>

class QSocketNotifier;

namespace tuvralin {

/// Ends the event loop cleanly, with status 0, on SIGINT or SIGTERM. The signal handler only
/// writes a byte to a pipe; the quit itself happens on the event thread.
///
/// However the loop ends, the process ends at most TeardownSeconds later: the program has
/// nothing to save, and a platform's own teardown can hang (once under a Wayland compositor,
/// through Qt's backing store, a SIGTERM did not end the program within 5 s).
class QuitOnSignal final : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned TeardownSeconds = 3;

    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    /// The event loop has ended with `status`: the process ends with it, at the latest
    /// TeardownSeconds from now.
    static void EndWithin(int status);

private:
    static void Handle(int signal);
    static void CutShort(int signal);

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tuvralin
