#pragma once

#include <QtGlobal>

// Context switches of all the threads of process `pid` so far, from /proc: its wake-ups, with
// the times other processes took its core.
long ContextSwitchesOf(qint64 pid);
