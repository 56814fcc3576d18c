/*
 * Renders a one-item Qt menu bar into a pixel buffer that the surface copies below the title bar.
 * Draw sizes the widget to the window's width, paints it and, while pressed, the item's sunken
 * highlight over it. ItemContains and SetPressed let the pointer code press the item; a true from
 * SetPressed means the bar must be drawn again.
 */
#include "WaylandMenuBar.h"

#include "QtPixels.h"

#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace tuvralin {

WaylandMenuBar::WaylandMenuBar(int width)
    : bar_(std::make_unique<QMenuBar>())
    , width_(width)
{
    // One item with nothing under it; choosing it does nothing.
    item_ = bar_->addAction(QStringLiteral("Зарбик"));
}

WaylandMenuBar::~WaylandMenuBar() = default;

int WaylandMenuBar::NaturalHeight() const { return bar_->sizeHint().height(); }

void WaylandMenuBar::Draw(int height, double ratio)
{
    bar_->resize(width_, height);
    // For example, 800 by 24 logical pixels at ratio 1.5 needs 1200 by 36 device pixels; the
    // buffer is reallocated only when that extent changes.
    const Size device{static_cast<int>(std::lround(width_ * ratio)), static_cast<int>(std::lround(height * ratio))};
    if (pixels_.Extent() != device)
        pixels_ = PixelBuffer(device);
    QImage image = PaintableView(pixels_);
    // The painter then works in logical pixels, so the widget renders at its logical size, scaled.
    image.setDevicePixelRatio(ratio);
    image.fill(bar_->palette().color(QPalette::Window));
    QPainter painter(&image);
    bar_->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (pressed_) {
        // The item as Qt's menu bar draws it while pressed.
        QStyleOptionMenuItem option;
        option.initFrom(bar_.get());
        option.state |= QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Sunken;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.text = item_->text();
        option.menuRect = bar_->rect();
        option.rect = bar_->actionGeometry(item_);
        bar_->style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, bar_.get());
    }
}

bool WaylandMenuBar::ItemContains(double x, double y) const
{
    // Coordinates are relative to the bar's own top. Flooring maps a fractional position to the
    // pixel it lies in: x 12.7 is tested as 12.
    return bar_->actionGeometry(item_).contains(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

bool WaylandMenuBar::SetPressed(bool pressed)
{
    if (pressed == pressed_)
        return false;
    pressed_ = pressed;
    return true;
}

} // namespace tuvralin
