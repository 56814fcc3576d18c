#pragma once

#include "LabelPainter.h"

#include <QFont>

namespace tuvralin {

/// `Label1`'s text drawn by Qt with the desktop's fonts: "MS Sans Serif" 13.5 pt bold where it
/// is installed, else a sans-serif face with Cyrillic letters, anti-aliased at the target's
/// resolution.
class QtLabelPainter final : public LabelPainter {
public:
    QtLabelPainter();

    void DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption) override;

    /// The font `Label1` asks for; QFontInfo tells which face it gets.
    const QFont& Font() const { return font_; }

private:
    QFont font_;
};

} // namespace tuvralin
