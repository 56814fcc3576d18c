#include "GdiLabelPainter.h"

#include "Scene.h"
#include "WideText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tuvralin {

namespace {

// 13.5 pt is 18 pixels at the reference 96 dpi.
constexpr double LabelFontPixels = 18;

} // namespace

GdiLabelPainter::GdiLabelPainter()
    : dc_(CreateCompatibleDC(nullptr))
{
    if (!dc_)
        throw std::runtime_error("cannot make a memory device context for the label");
    SetBkMode(dc_.get(), TRANSPARENT);
    SetTextColor(dc_.get(), RGB(RedOf(Scene::TextColour), GreenOf(Scene::TextColour), BlueOf(Scene::TextColour)));
}

GdiLabelPainter::~GdiLabelPainter()
{
    // A bitmap still selected into a device context cannot be deleted.
    if (initialBitmap_)
        SelectObject(dc_.get(), initialBitmap_);
}

HFONT GdiLabelPainter::Font(double ratio)
{
    if (!font_ || ratio != fontRatio_) {
        // A negative height asks for the character height, as a size in points does.
        const int height = -static_cast<int>(std::lround(LabelFontPixels * ratio));
        font_.reset(CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif"));
        if (!font_)
            throw std::runtime_error("cannot make the label's font");
        fontRatio_ = ratio;
    }
    return font_.get();
}

void GdiLabelPainter::EnsureCanvas(Size size)
{
    if (canvas_ && canvasSize_.width >= size.width && canvasSize_.height >= size.height)
        return;
    const Size grown{std::max(size.width, canvasSize_.width), std::max(size.height, canvasSize_.height)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = grown.width;
    info.bmiHeader.biHeight = -grown.height;  // top-down, as PixelBuffer
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle canvas(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas)
        throw std::runtime_error("cannot make a bitmap for the label");
    const HGDIOBJ previous = SelectObject(dc_.get(), canvas.get());
    if (!initialBitmap_)
        initialBitmap_ = previous;
    canvas_ = std::move(canvas);  // the old one is no longer selected
    canvasSize_ = grown;
    canvasBits_ = bits;
}

void GdiLabelPainter::DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption)
{
    const Rect label = Scene::Label1Area();
    const Rect box{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                   static_cast<int>(std::lround(label.width * ratio)), static_cast<int>(std::lround(label.height * ratio))};
    const Rect area = box.Intersected(target.Bounds());
    if (area.IsEmpty() || caption.empty())
        return;
    EnsureCanvas(area.Extent());
    auto* canvas = static_cast<Pixel*>(canvasBits_);
    const auto canvasRow = [&](int y) { return canvas + static_cast<std::ptrdiff_t>(y) * canvasSize_.width; };
    // GDI draws over what the scene put there: the face colour.
    for (int y = 0; y < area.height; ++y)
        std::copy_n(target.Row(area.top + y) + area.left, area.width, canvasRow(y));

    const Selected font(dc_.get(), Font(ratio));
    const std::wstring text = Utf16(caption);
    // Left-aligned on one line from the box's top, clipped to the box.
    RECT bounds{box.left - area.left, box.top - area.top, box.End() - area.left, box.Bottom() - area.top};
    DrawTextW(dc_.get(), text.c_str(), static_cast<int>(text.size()), &bounds, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();

    // GDI leaves the fourth byte of a 32-bit DIB at 0; the scene's pixels are opaque.
    for (int y = 0; y < area.height; ++y) {
        const Pixel* from = canvasRow(y);
        Pixel* to = target.Row(area.top + y) + area.left;
        for (int x = 0; x < area.width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
}

} // namespace tuvralin
