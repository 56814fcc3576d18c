#pragma once

namespace tuvralin {

/// The desktop session's message bus, as far as the program needs to know of it: whether there
/// is one, and that none is started where there is none.
class SessionBus {
public:
    /// Whether the session offers a bus: one named by DBUS_SESSION_BUS_ADDRESS, or the user's
    /// bus in XDG_RUNTIME_DIR, where libdbus looks when the variable is unset.
    static bool Offered();

    /// Where no bus is offered, asking for one (as Qt does for accessibility) would have libdbus
    /// start one through dbus-launch, which outlives the program until the X server ends. Before
    /// the application object exists, this names the address "disabled:" instead, which starts
    /// nothing and connects nowhere, so every such question fails at once.
    static void StartNoneWhereNoneIsOffered();
};

} // namespace tuvralin
