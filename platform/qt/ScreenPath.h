#pragma once

namespace tuvralin {

/// How the client area's pixels reach the screen.
enum class ScreenPath {
    /// Straight to the display server where the platform allows it, else Qt's backing store.
    Direct,
    /// Qt's backing store on every platform; for comparing the two.
    BackingStore,
};

} // namespace tuvralin
