#include "Scene.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr QRgb FaceColour = Scene::FaceColour;
constexpr QRgb TextColour = qRgb(0, 0, 0);
constexpr QRgb ShapeColour = qRgb(0, 0, 0);

// Designed places and sizes, in twips.
constexpr QRect LabelTwips{360, 480, 2535, 615};
constexpr QPoint LadderTwips{9480, 1800};
constexpr QSize LadderDesignedTwips{1050, 5760};
constexpr QSize WalkerDesignedTwips{1095, 1935};

// The surface's rows, found from one bits() call per operation: scanLine() would check the
// image for sharing again on every row, which shows in the per-tick cost.
class SurfaceRows {
public:
    explicit SurfaceRows(QImage& surface) : bits_(surface.bits()), stride_(surface.bytesPerLine()) {}
    QRgb* operator[](int y) const { return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_); }

private:
    uchar* bits_;
    qsizetype stride_;
};

// Copies the part of `picture`, placed with its top-left corner at `at`, that lies in `rect`.
void CopyPicture(const SurfaceRows& rows, const QRect& rect, const QImage& picture, QPoint at)
{
    const QRect part = rect & QRect(at, picture.size());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y - at.y())) + (part.left() - at.x());
        std::copy_n(from, part.width(), rows[y] + part.left());
    }
}

} // namespace

Scene::Scene(ScenePictures pictures)
    : pictures_(std::move(pictures))
    , surface_(ClientSize, QImage::Format_RGB32)
{
    // Composing copies rows as they are, so every picture must be in the surface's own format.
    const auto asSurface = [](QImage& picture) {
        if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
    };
    asSurface(pictures_.ladder);
    for (QImage& picture : pictures_.holders)
        asSurface(picture);
    // "MS Sans Serif" 13.5 pt bold; 13.5 pt is 18 px at the reference 96 dpi. Where that face
    // is missing, a sans-serif face that has Cyrillic letters.
    labelFont_.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    labelFont_.setStyleHint(QFont::SansSerif);
    labelFont_.setPixelSize(18);
    labelFont_.setBold(true);
    RenderLabel();

    surface_.fill(FaceColour);
    walkerShownArea_ = Image4Area();
    Compose(QRegion(surface_.rect()));
    flush_ = QRegion(surface_.rect());
}

int Scene::ToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

QRect Scene::Label1Area()
{
    return {ToPixels(LabelTwips.x()), ToPixels(LabelTwips.y()), LabelTwips.width() / TwipsPerPixel,
            LabelTwips.height() / TwipsPerPixel};
}

QRect Scene::Image1Area()
{
    return {QPoint(ToPixels(LadderTwips.x()), ToPixels(LadderTwips.y())), LadderDesignedTwips / TwipsPerPixel};
}

QRect Scene::Image4Twips() const
{
    const QSize size = walkerPicture_ ? walkerPicture_->size() * TwipsPerPixel : WalkerDesignedTwips;
    return {QPoint(static_cast<int>(walkerLeft_), static_cast<int>(walkerTop_)), size};
}

QRect Scene::Image4Area() const
{
    const QSize size = walkerPicture_ ? walkerPicture_->size() : WalkerDesignedTwips / TwipsPerPixel;
    return {QPoint(ToPixels(walkerLeft_), ToPixels(walkerTop_)), size};
}

void Scene::SetImage4Left(double twips) { walkerLeft_ = twips; }

void Scene::SetImage4Top(double twips) { walkerTop_ = twips; }

void Scene::SetImage4Picture(tuvralin::Holder holder)
{
    // Shared with the holder, never copied.
    walkerPicture_ = &pictures_.Holder(holder);
}

void Scene::SetLabel1Caption(std::string_view text)
{
    const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (caption == caption_)
        return;
    caption_ = caption;
    RenderLabel();
    labelChanged_ = true;
}

void Scene::Line(double x1, double y1, double x2, double y2)
{
    const QRect box = QRect(QPoint(ToPixels(std::min(x1, x2)), ToPixels(std::min(y1, y2))),
                            QPoint(ToPixels(std::max(x1, x2)), ToPixels(std::max(y1, y2))))
                          .intersected(surface_.rect());
    // Shapes are drawn every tick at the same places: a box still whole on the surface since it
    // was last filled needs nothing, and that is most boxes on most ticks.
    if (std::find(blackBoxes_.begin(), blackBoxes_.end(), box) != blackBoxes_.end())
        return;
    // Otherwise only the pixels that a repaint has turned back to the scene need filling again.
    // What is filled equals a full redraw.
    const QRegion fresh = QRegion(box) - blackShapes_;
    if (!fresh.isEmpty()) {
        const SurfaceRows rows(surface_);
        for (const QRect& r : fresh) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* line = rows[y];
                std::fill(line + r.left(), line + r.right() + 1, ShapeColour);
            }
        }
        blackShapes_ += box;
        flush_ += fresh;
    }
    blackBoxes_.push_back(box);
}

QRegion Scene::Repaint()
{
    const QRect walkerArea = Image4Area();
    QRegion changed;
    if (walkerArea != walkerShownArea_ || walkerPicture_ != walkerShownPicture_) {
        changed += walkerShownArea_;
        changed += walkerArea;
        walkerShownArea_ = walkerArea;
        walkerShownPicture_ = walkerPicture_;
    }
    if (labelChanged_) {
        changed += Label1Area();
        labelChanged_ = false;
    }
    changed &= surface_.rect();
    if (!changed.isEmpty()) {
        Compose(changed);
        flush_ += changed;
    }
    return std::exchange(flush_, QRegion());
}

void Scene::RepaintArea(const QRegion& area)
{
    const QRegion inside = area & surface_.rect();
    Compose(inside);
    flush_ += inside;
}

void Scene::Compose(const QRegion& area)
{
    if (area.isEmpty())
        return;
    blackShapes_ -= area;
    // Shapes inside the area are gone; those boxes must be filled again by the next tick.
    std::erase_if(blackBoxes_, [&area](const QRect& box) { return area.intersects(box); });
    // Plain row copies, back to front: every picture is opaque RGB32 like the surface, so this is
    // exactly what a painter would draw, without its set-up or the worker threads it hands large
    // images to.
    const SurfaceRows rows(surface_);
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* line = rows[y];
            std::fill(line + rect.left(), line + rect.right() + 1, FaceColour);
        }
        CopyPicture(rows, rect, pictures_.ladder, Image1Area().topLeft());
        if (walkerShownPicture_)
            CopyPicture(rows, rect, *walkerShownPicture_, walkerShownArea_.topLeft());
        CopyPicture(rows, rect, labelImage_, Label1Area().topLeft());
    }
}

void Scene::RenderLabel()
{
    labelImage_ = QImage(Label1Area().size(), QImage::Format_RGB32);
    QPainter painter(&labelImage_);
    DrawLabel(painter);
}

void Scene::DrawLabel(QPainter& painter) const
{
    // Opaque face-colour box of fixed size; text left-aligned on one line, clipped, never wrapped.
    const QRect box(QPoint(0, 0), Label1Area().size());
    painter.fillRect(box, QColor::fromRgb(FaceColour));
    if (caption_.isEmpty())
        return;
    painter.setClipRect(box);
    painter.setFont(labelFont_);
    painter.setPen(QColor::fromRgb(TextColour));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}
