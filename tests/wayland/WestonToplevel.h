#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The program's window as weston-debug's scene graph lists it: the xdg_toplevel view is the
// program's own surface, the title bar and the menu bar above the client area; a subsurface of it
// would be a decoration drawn apart from it.
//   View 0 (role xdg_toplevel, PID 17786, surface ID 3, top-level window 'Тувралин' of APP_ID, 0x...):
//       position: (169, 214) -> (916, 761)
struct WestonToplevel {
    QString title;
    QString appId;   // what docks match with the desktop entry
    QRect surface;   // in the output's logical coordinates
    int subsurfaces = 0;

    /// The client area: the surface's bottom 527 rows, below the menu bar.
    QRect ClientArea() const;
};

/// The xdg_toplevel views of process `pid`, with their subsurfaces counted.
QList<WestonToplevel> ToplevelsOf(const QString& sceneGraph, qint64 pid);
