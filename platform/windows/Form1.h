#pragma once

#include "Animation.h"
#include "DeviceFrame.h"
#include "DibFrame.h"
#include "GdiLabelPainter.h"
#include "Scene.h"
#include "Win32TickPacer.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace tuvralin {

/// The cartoon's window on Windows: the scene in a window with its caption and menu bar, the
/// timer that drives it and the animation it runs.
///
/// Per-monitor dpi aware: at any dpi the client area is the scene enlarged by nearest neighbour
/// (DeviceFrame), `Label1` drawn by GDI at the device's resolution. While the window is
/// minimised or the session locked nothing ticks; shown again, the animation first catches up
/// with the ticks that fell due meanwhile.
class Form1 {
public:
    /// The window class, by which the tests find the window too.
    static constexpr const wchar_t* ClassName = L"Tuvralin.Form1";
    static constexpr UINT MenuZarbik = 1;

    Form1(ScenePictures pictures, HINSTANCE instance);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    /// Shows the window as the program was asked to: normal or minimised; never maximised,
    /// since the scene has one size.
    void Show(int showCommand);
    /// Runs the event loop until the window is closed; returns the program's exit status.
    int Run();

private:
    struct IconDeleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    struct SessionNotifications {
        void operator()(HWND window) const;
    };
    using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void Create();
    void Load();
    /// Takes a new dpi: the device frame at its ratio, the bitmap, the icons.
    void SetDpi(UINT dpi);
    /// Runs `ticks` ticks (whole cycles counted, not run) and shows the result.
    bool RunTicks(std::uint64_t ticks);
    /// The desktop's repaint: background and elements only; the shapes come with the next tick.
    void Paint();
    /// Brings the bitmap up to date in `device` and shows that area on the screen.
    void Present(const Region& device);
    /// Reports an error nothing handles and ends the program with status 1.
    void Fail(const std::string& message);

    HINSTANCE instance_;
    GdiLabelPainter labelPainter_;
    Scene scene_;
    Animation animation_{scene_};
    DeviceFrame frame_{scene_};
    DibFrame dib_;
    Win32TickPacer pacer_;
    HWND window_ = nullptr;
    std::unique_ptr<HWND__, SessionNotifications> sessionNotifications_;
    IconHandle bigIcon_;
    IconHandle smallIcon_;
    UINT dpi_ = 0;
    int exitStatus_ = 0;
};

} // namespace tuvralin
