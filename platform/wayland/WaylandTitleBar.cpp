/*
 * Draws a title bar with the Qt style into a pixel buffer of its own and hit-tests it with the
 * same style. Prepare builds the style option from the width, the height of the last Draw, the
 * active flag and the pressed part, so the picture and the hit tests agree. SetActive and
 * SetPressed only record state and report whether it changed; the caller has to Draw again for the
 * change to show.
 */
#include "WaylandTitleBar.h"

#include "QtPixels.h"
#include "WaylandToplevel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <cmath>

namespace tuvralin {

WaylandTitleBar::WaylandTitleBar(int width, QIcon icon)
    : width_(width)
    , icon_(std::move(icon))
{
}

void WaylandTitleBar::Prepare(QStyleOptionTitleBar& option) const
{
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(QApplication::font());
    option.text = QString::fromUtf8(WaylandToplevel::Caption);
    option.icon = icon_;
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint;
    option.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu | QStyle::SC_TitleBarMinButton |
                         QStyle::SC_TitleBarCloseButton;
    option.state = QStyle::State_Enabled | (active_ ? QStyle::State_Active : QStyle::State_None);
    option.titleBarState = active_ ? Qt::WindowActive : Qt::WindowNoState;
    option.rect = QRect(0, 0, width_, height_);
    // Only the two buttons are drawn sunken; a press held on the caption changes nothing in the
    // picture.
    if (pressed_ == Part::Minimise || pressed_ == Part::Close) {
        option.activeSubControls = pressed_ == Part::Minimise ? QStyle::SC_TitleBarMinButton : QStyle::SC_TitleBarCloseButton;
        option.state |= QStyle::State_Sunken;
    }
}

int WaylandTitleBar::NaturalHeight() const
{
    QStyleOptionTitleBar option;
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint;
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, &option);
}

void WaylandTitleBar::Draw(int height, double ratio)
{
    height_ = height;
    // Each side is rounded to the nearest device pixel: width 300 at ratio 1.25 gives 375, and
    // height 22 gives 27.5 and so 28.
    const Size device{static_cast<int>(std::lround(width_ * ratio)), static_cast<int>(std::lround(height * ratio))};
    // The buffer is kept between draws of one size, so the old picture stays in it until something
    // paints over it.
    if (pixels_.Extent() != device)
        pixels_ = PixelBuffer(device);
    QImage image = PaintableView(pixels_);
    image.setDevicePixelRatio(ratio);
    QStyleOptionTitleBar option;
    Prepare(option);
    // Filled first so that whatever the style leaves unpainted shows the window colour and not the
    // previous drawing.
    image.fill(option.palette.color(QPalette::Window));
    QPainter painter(&image);
    QApplication::style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter);
}

WaylandTitleBar::Part WaylandTitleBar::At(double x, double y) const
{
    QStyleOptionTitleBar option;
    Prepare(option);
    // Floored, so 12.7 falls in column 12 and -0.5 in column -1, outside. Before the first Draw
    // the height is 0, the rectangle is empty and every point gives None.
    const QPoint at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    if (!option.rect.contains(at))
        return Part::None;
    switch (QApplication::style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, at)) {
    case QStyle::SC_TitleBarMinButton:
        return Part::Minimise;
    case QStyle::SC_TitleBarCloseButton:
        return Part::Close;
    // The label, the system menu and any other part of the bar count as the caption.
    default:
        return Part::Caption;
    }
}

bool WaylandTitleBar::SetActive(bool active)
{
    if (active == active_)
        return false;
    active_ = active;
    return true;
}

bool WaylandTitleBar::SetPressed(Part pressed)
{
    if (pressed == pressed_)
        return false;
    pressed_ = pressed;
    return true;
}

} // namespace tuvralin
