#include "Form1.h"

#include "SceneTicks.h"
#include "Win32ErrorReport.h"
#include "WindowPlacement.h"

#include <windowsx.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace tuvralin {

namespace {

// The program's icon in the resources.
constexpr WORD IconResource = 1;

// The scene pixels that the device rectangle `device` shows, at a device pixel ratio.
Rect SceneArea(const RECT& device, double ratio)
{
    const int left = static_cast<int>(std::floor(device.left / ratio));
    const int top = static_cast<int>(std::floor(device.top / ratio));
    const int end = static_cast<int>(std::ceil(device.right / ratio));
    const int bottom = static_cast<int>(std::ceil(device.bottom / ratio));
    return Rect(left, top, end - left, bottom - top).Intersected(Scene::ClientRect);
}

} // namespace

void Form1::SessionNotifications::operator()(HWND window) const { WTSUnRegisterSessionNotification(window); }

Form1::Form1(ScenePictures pictures, HINSTANCE instance)
    : instance_(instance)
    , scene_(std::move(pictures), labelPainter_)
    , pacer_([this](std::uint64_t ticks) { return RunTicks(ticks); })
{
    Create();
    Load();
    pacer_.Start();
}

Form1::~Form1()
{
    if (window_)
        DestroyWindow(window_);
}

void Form1::Create()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Form1::WindowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IconResource));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // No background brush: every pixel of the client area is the scene's.
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("cannot register the window class");

    // One item with nothing under it; choosing it does nothing.
    HMENU menu = CreateMenu();
    if (!menu || !AppendMenuW(menu, MF_STRING, MenuZarbik, L"Зарбик")) {
        if (menu)
            DestroyMenu(menu);
        throw std::runtime_error("cannot make the menu bar");
    }

    // Made at the size and place for the dpi of the monitor it goes to; WM_DPICHANGED follows if
    // Windows puts it elsewhere.
    const UINT dpi = WindowPlacement::DesignedMonitorDpi();
    DeviceFrame sized(scene_);
    sized.SetRatio(dpi / static_cast<double>(WindowPlacement::ReferenceDpi));
    const RECT outer = WindowPlacement::Place(sized.Extent(), dpi);
    window_ = CreateWindowExW(WindowPlacement::ExStyle, ClassName, L"Тувралин", WindowPlacement::Style, outer.left,
                              outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, menu, instance_,
                              this);
    if (!window_) {
        DestroyMenu(menu);
        throw std::runtime_error("cannot make the window");
    }
    SetDpi(GetDpiForWindow(window_));
    if (dpi_ != dpi) {
        const RECT placed = WindowPlacement::Place(frame_.Extent(), dpi_);
        SetWindowPos(window_, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Should the menu bar take other room than Windows reckoned (a theme's wider font), the client
    // area still gets its exact size.
    RECT client;
    GetClientRect(window_, &client);
    const int wider = frame_.Extent().width - client.right;
    const int taller = frame_.Extent().height - client.bottom;
    if (wider != 0 || taller != 0) {
        RECT window;
        GetWindowRect(window_, &window);
        SetWindowPos(window_, nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top + taller,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    if (WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION))
        sessionNotifications_.reset(window_);
}

void Form1::Load() { animation_.StartUp(); }

void Form1::Show(int showCommand)
{
    if (showCommand == SW_SHOWMAXIMIZED)  // also SW_MAXIMIZE
        showCommand = SW_SHOWNORMAL;
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

int Form1::Run()
{
    for (;;) {
        const HANDLE timer = pacer_.Timer1();
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) {
            // The timer resets itself as the wait returns; messages that came meanwhile wake the
            // next wait at once. So a tick costs no look into an empty queue.
            pacer_.OnTimer1();
            continue;
        }
        if (woke == WAIT_FAILED)
            Fail("waiting for the timer failed");
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void Form1::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    frame_.SetRatio(dpi / static_cast<double>(WindowPlacement::ReferenceDpi));
    dib_.Reset(frame_.Pixels());
    // The icons drawn for this dpi from the sizes in the resources.
    const auto load = [this, dpi](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                             GetSystemMetricsForDpi(width, dpi), GetSystemMetricsForDpi(height, dpi), 0));
    };
    IconHandle big(load(SM_CXICON, SM_CYICON));
    IconHandle small(load(SM_CXSMICON, SM_CYSMICON));
    if (big)
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    if (small)
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
}

bool Form1::RunTicks(std::uint64_t ticks)
{
    try {
        Present(frame_.Update(tuvralin::RunTicks(animation_, scene_, ticks)));
        return true;
    } catch (const std::exception& error) {
        Fail(error.what());
    } catch (...) {
        Fail("unknown error");
    }
    return false;
}

void Form1::Present(const Region& device)
{
    if (device.IsEmpty())
        return;
    dib_.Update(frame_.Pixels(), device);
    const WindowDc dc(window_);
    dib_.Present(dc.Get(), device);
}

void Form1::Paint()
{
    PAINTSTRUCT paint;
    BeginPaint(window_, &paint);
    EndPaint(window_, &paint);
    // What Windows asked for, and the scene pixels around it that the repaint changed, in one
    // BitBlt outside the paint's clipping: so the screen shows the repaint whole.
    scene_.RepaintArea(SceneArea(paint.rcPaint, frame_.Ratio()));
    Present(frame_.Update(scene_.Repaint()));
}

void Form1::Fail(const std::string& message)
{
    pacer_.Stop();
    exitStatus_ = 1;
    ReportUnhandledError(window_, message);
    if (window_)
        DestroyWindow(window_);
    else
        PostQuitMessage(exitStatus_);
}

LRESULT CALLBACK Form1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // No C++ exception may pass through Windows' own frames.
    try {
        return form->Handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        form->Fail(error.what());
    } catch (...) {
        form->Fail("unknown error");
    }
    return 0;
}

LRESULT Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the scene paints every pixel
    case WM_WINDOWPOSCHANGED:
        // Shown, hidden, minimised and restored all come this way, after the change.
        pacer_.SetUnseen(Win32TickPacer::Unseen::Unmapped, !IsWindowVisible(window_) || IsIconic(window_));
        break;
    case WM_WTSSESSION_CHANGE:
        if (wParam == WTS_SESSION_LOCK || wParam == WTS_SESSION_UNLOCK)
            pacer_.SetUnseen(Win32TickPacer::Unseen::ScreenSaver, wParam == WTS_SESSION_LOCK);
        return 0;
    case WM_TIMER:
        if (wParam == Win32TickPacer::ModalTimerId) {
            pacer_.OnModalTimer();
            return 0;
        }
        break;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        pacer_.SetModalLoop(window_, true);
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        pacer_.SetModalLoop(window_, false);
        break;
    case WM_GETMINMAXINFO: {
        // Windows keeps a window within the screen's size; this one keeps the scene's size on a
        // screen too small for it, its top-left corner on the screen.
        auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
        if (dpi_ != 0) {
            const SIZE outer = WindowPlacement::OuterSize(frame_.Extent(), dpi_);
            limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, outer.cx);
            limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, outer.cy);
        }
        return 0;
    }
    case WM_GETDPISCALEDSIZE: {
        // The window's size at another dpi is the scene's there, not a scaled one.
        DeviceFrame sized(scene_);
        sized.SetRatio(static_cast<UINT>(wParam) / static_cast<double>(WindowPlacement::ReferenceDpi));
        *reinterpret_cast<SIZE*>(lParam) = WindowPlacement::OuterSize(sized.Extent(), static_cast<UINT>(wParam));
        return TRUE;
    }
    case WM_DPICHANGED: {
        SetDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        const SIZE outer = WindowPlacement::OuterSize(frame_.Extent(), dpi_);
        SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    case WM_COMMAND:
        return 0;  // the menu item does nothing
    case WM_DESTROY:
        sessionNotifications_.reset();
        pacer_.Stop();
        window_ = nullptr;
        PostQuitMessage(exitStatus_);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace tuvralin
