#pragma once

#include "Geometry.h"

#include <functional>
#include <string>

namespace tuvralin {

/// The window's surface as a desktop window (the xdg_toplevel role): its caption, app id, fixed
/// size and decorations, drawn by the compositor or by libdecor. The window asks through this
/// seam and hears back through Events, whichever draws them.
class WaylandToplevel {
public:
    struct Events {
        /// The compositor configured the window: a buffer may be committed.
        std::function<void()> configured;
        /// The user asked to close the window.
        std::function<void()> close;
        /// The decorations changed and need a commit of the window's surface to show.
        std::function<void()> commitNeeded;
        /// The decorations cannot go on (libdecor's error): one line.
        std::function<void(const std::string&)> failed;
    };

    static constexpr const char* Caption = "Тувралин";
    /// Docks and task bars find the desktop entry, and so the name and icon, by this id.
    static constexpr const char* AppId = "io.github.tuvralin.Tuvralin";

    virtual ~WaylandToplevel() = default;

    /// The window's fixed size in surface coordinates: it can be neither resized nor maximised.
    virtual void SetSize(Size size) = 0;
    /// Whether the compositor has configured the window yet.
    virtual bool Configured() const = 0;
    /// Just before the surface's commit: acknowledges the last configure.
    virtual void PrepareCommit() = 0;
    /// Whether the compositor, asked to decorate the window, answered that the program must: then
    /// another toplevel takes this one's place before anything is drawn.
    virtual bool DecorationsRefused() const { return false; }
};

} // namespace tuvralin
