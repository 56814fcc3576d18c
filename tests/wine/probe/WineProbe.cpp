// wine-probe: looks at the program's window from inside Wine, as another Windows program would,
// for the tests on Linux, which see the pixels from the X server outside. One command a run;
// the answers as NAME=VALUE lines (UTF-8) on standard output, status 0 when the command worked.
//
//   wine-probe window            the window of class Tuvralin.Form1 (waits up to 20 s): caption,
//                                places, dpi, menu bar, style
//   wine-probe minimize|restore  shows the window so
//   wine-probe close             sends WM_CLOSE, as the close box does
//   wine-probe command ID        sends WM_COMMAND for the menu item ID, as choosing it does
//   wine-probe label RATIO TEXT OUT
//                                draws TEXT as GDI draws the description's font ("MS Sans Serif",
//                                13.5 pt, bold, Cyrillic) at RATIO x 96 dpi, black on the face
//                                colour, from the top-left corner of a box the label's size; the
//                                pixels go to OUT as a binary PPM, the font GDI chose to stdout.
//                                Independent of the program's own painter on purpose.

#include <windows.h>
#include <shellscalingapi.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

void Print(const char* name, const std::string& value) { std::printf("%s=%s\n", name, value.c_str()); }
void Print(const char* name, long long value) { std::printf("%s=%lld\n", name, value); }
void Print(const char* name, const RECT& r)
{
    std::printf("%s=%ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

HWND FindProgramWindow(int milliseconds)
{
    for (int waited = 0; waited <= milliseconds; waited += 50) {
        // Shown: the program has placed it and taken its dpi.
        HWND window = FindWindowW(L"Tuvralin.Form1", nullptr);
        if (window && IsWindowVisible(window))
            return window;
        Sleep(50);
    }
    return nullptr;
}

int Window()
{
    HWND window = FindProgramWindow(20000);
    if (!window) {
        std::fprintf(stderr, "wine-probe: no window of class Tuvralin.Form1\n");
        return 1;
    }
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    Print("title", Utf8(title));
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    Print("client", client);
    RECT outer{};
    GetWindowRect(window, &outer);
    Print("window", outer);
    // The dpi of the monitor the window is on; Wine answers GetDpiForWindow() for another
    // process's window with the system's default.
    UINT dpiX = 0;
    UINT dpiY = 0;
    GetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
    Print("dpi", dpiX);
    Print("visible", IsWindowVisible(window) ? 1 : 0);
    Print("iconic", IsIconic(window) ? 1 : 0);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    Print("caption", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
    Print("sizable", (style & WS_THICKFRAME) ? 1 : 0);
    Print("maximizebox", (style & WS_MAXIMIZEBOX) ? 1 : 0);
    Print("minimizebox", (style & WS_MINIMIZEBOX) ? 1 : 0);
    // Wine keeps menus to their process, so the menu bar is told by the room it takes: the
    // frame's height beyond what the caption and borders of this style need.
    const UINT dpi = dpiX;
    RECT bare{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectExForDpi(&bare, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    Print("menubar.height", (outer.bottom - outer.top) - (bare.bottom - bare.top));
    Print("menubar.expected", GetSystemMetricsForDpi(SM_CYMENU, dpi));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    Print("workarea", monitor.rcWork);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    Print("process", process);
    return 0;
}

int Show(int command)
{
    HWND window = FindProgramWindow(5000);
    if (!window)
        return 1;
    ShowWindow(window, command);
    return 0;
}

int Close()
{
    HWND window = FindProgramWindow(5000);
    if (!window)
        return 1;
    return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}

int Command(UINT id)
{
    HWND window = FindProgramWindow(5000);
    if (!window)
        return 1;
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) ? 0 : 1;
}

int Label(double ratio, const std::wstring& text, const std::wstring& out)
{
    const int width = static_cast<int>(std::lround(169 * ratio));  // 2535 x 615 twips
    const int height = static_cast<int>(std::lround(41 * ratio));
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    RECT box{0, 0, width, height};
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &box, face);
    // 13.5 pt at 96 x RATIO dpi.
    HFONT font = CreateFontW(-MulDiv(135, static_cast<int>(std::lround(96 * ratio)), 720), 0, 0, 0, FW_BOLD, FALSE,
                             FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 0, 0, ETO_CLIPPED, &box, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
    wchar_t face_name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face_name);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    Print("face", Utf8(face_name));
    Print("charset", metrics.tmCharSet);
    Print("height", metrics.tmHeight);
    Print("weight", metrics.tmWeight);
    Print("truetype", (metrics.tmPitchAndFamily & TMPF_TRUETYPE) ? 1 : 0);

    FILE* file = _wfopen(out.c_str(), L"wb");
    if (!file)
        return 1;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const auto* pixels = static_cast<const unsigned char*>(bits);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
            row[static_cast<std::size_t>(x) * 3] = p[2];
            row[static_cast<std::size_t>(x) * 3 + 1] = p[1];
            row[static_cast<std::size_t>(x) * 3 + 2] = p[0];
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Places and sizes in physical pixels, as the program has them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"window" && argc == 2)
        return Window();
    if (command == L"minimize" && argc == 2)
        return Show(SW_MINIMIZE);
    if (command == L"restore" && argc == 2)
        return Show(SW_RESTORE);
    if (command == L"close" && argc == 2)
        return Close();
    if (command == L"command" && argc == 3)
        return Command(static_cast<UINT>(_wtoi(argv[2])));
    if (command == L"label" && argc == 5)
        return Label(_wtof(argv[2]), argv[3], argv[4]);
    std::fprintf(stderr, "usage: wine-probe window|minimize|restore|close|command ID|label RATIO TEXT OUT\n");
    return 2;
}
