#include "QtLabelPainter.h"

#include "QtPixels.h"
#include "Scene.h"

#include <QPainter>

namespace tuvralin {

QtLabelPainter::QtLabelPainter()
{
    // "MS Sans Serif" 13.5 pt bold; 13.5 pt is 18 px at the reference 96 dpi. Where that face
    // is missing, a sans-serif face that has Cyrillic letters.
    font_.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font_.setStyleHint(QFont::SansSerif);
    font_.setPixelSize(18);
    font_.setBold(true);
}

void QtLabelPainter::DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption)
{
    QImage image = PaintableView(target);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.translate(left / ratio, top / ratio);
    // Text left-aligned on one line, clipped to the fixed box, never wrapped.
    const QRect box(QPoint(0, 0), ToQSize(Scene::Label1Area().Extent()));
    painter.setClipRect(box);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(Scene::TextColour));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

} // namespace tuvralin
