#pragma once

#include "TickPacing.h"

#include <QObject>

namespace tuvralin {

/// One way the platform tells that the window cannot be seen, or can again: the X server's
/// visibility, the compositor's frame callbacks, the screen saver. Form1 hands every one to its
/// TickPacer, which pauses while any of them holds.
class UnseenWatch : public QObject {
    Q_OBJECT
public:
    explicit UnseenWatch(TickPacing::Unseen reason, QObject* parent = nullptr)
        : QObject(parent)
        , reason_(reason)
    {
    }

    TickPacing::Unseen Reason() const { return reason_; }
    bool Holds() const { return holds_; }

    /// What the platform says now; only a change is passed on.
    void Report(bool holds)
    {
        if (holds == holds_)
            return;
        holds_ = holds;
        emit changed(holds);
    }

signals:
    void changed(bool holds);

private:
    TickPacing::Unseen reason_;
    bool holds_ = false;
};

} // namespace tuvralin
