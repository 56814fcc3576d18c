#include "WaylandMenuBar.h"

#include "QtPixels.h"

#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace tuvralin {

namespace {

// How much taller than it needs the bar may grow to end on a whole device pixel.
constexpr int Growth = 8;

} // namespace

WaylandMenuBar::WaylandMenuBar(int width)
    : bar_(std::make_unique<QMenuBar>())
    , width_(width)
{
    // One item with nothing under it; choosing it does nothing.
    item_ = bar_->addAction(QStringLiteral("Зарбик"));
}

WaylandMenuBar::~WaylandMenuBar() = default;

int WaylandMenuBar::HeightAt(double ratio) const
{
    // A multiple of 4 ends on a device pixel at every quarter scale (1.25, 1.5, 2 ...), so the
    // window keeps its size when the compositor's scale becomes known after the first frame.
    const int natural = bar_->sizeHint().height();
    const int quarter = (natural + 3) / 4 * 4;
    for (const int start : {quarter, natural})
        for (int height = start; height <= natural + Growth; ++height)
            if (std::abs(height * ratio - std::round(height * ratio)) < 1e-6)
                return height;
    return natural;
}

void WaylandMenuBar::Draw(int height, double ratio)
{
    bar_->resize(width_, height);
    const Size device{static_cast<int>(std::lround(width_ * ratio)), static_cast<int>(std::lround(height * ratio))};
    if (pixels_.Extent() != device)
        pixels_ = PixelBuffer(device);
    QImage image = PaintableView(pixels_);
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
