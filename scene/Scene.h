#pragma once

#include "SceneOperations.h"
#include "ScenePictures.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <vector>

class QPainter;

/// The scene's elements and the window surface they are drawn on, at one pixel per 15 twips.
///
/// Scenery shapes go straight onto the surface and are not remembered; element changes only
/// reach the surface when Repaint() redraws the areas they left and now cover: background,
/// then `Image1`, `Image4` and `Label1`, back to front.
class Scene final : public tuvralin::SceneOperations {
public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr QSize ClientSize{747, 527};  // 11205 x 7905 twips
    /// The pictures' backdrop. The scene is drawn for a face colour of exactly this gray so that
    /// the pictures' rectangles merge into the window, whatever colours the desktop theme has.
    static constexpr QRgb FaceColour = qRgb(192, 192, 192);

    explicit Scene(ScenePictures pictures);

    void SetImage4Left(double twips) override;
    void SetImage4Top(double twips) override;
    void SetImage4Picture(tuvralin::Holder holder) override;
    void SetLabel1Caption(std::string_view text) override;
    void Line(double x1, double y1, double x2, double y2) override;

    /// The repaint after a tick: redraws what the elements changed. Returns the area of the
    /// surface whose pixels may differ from before the tick (shapes included), for flushing.
    QRegion Repaint();
    /// A repaint the desktop asks for: background and elements only, no shapes.
    void RepaintArea(const QRegion& area);

    const QImage& Surface() const { return surface_; }
    /// The walker's place and size in twips, as the element has it now.
    QRect Image4Twips() const;
    /// The walker's area on the surface, in pixels.
    QRect Image4Area() const;
    const QImage* Image4Picture() const { return walkerPicture_; }
    const QImage& HolderPicture(tuvralin::Holder holder) const { return pictures_.Holder(holder); }
    const QString& Label1Caption() const { return caption_; }
    /// The font `Label1` asks for; QFontInfo tells which face it gets.
    QFont LabelFont() const { return labelFont_; }
    /// Draws `Label1` as it is now with its top-left corner at the painter's origin: an opaque
    /// face-colour box with the caption, at whatever resolution the painter's device has.
    void DrawLabel(QPainter& painter) const;

    static QRect Label1Area();
    static QRect Image1Area();

private:
    static int ToPixels(double twips);
    void Compose(const QRegion& area);
    void RenderLabel();

    ScenePictures pictures_;
    QImage surface_;
    QFont labelFont_;
    QImage labelImage_;  // Label1 as drawn, made again only when its caption changes

    double walkerLeft_ = 480;
    double walkerTop_ = 5880;
    const QImage* walkerPicture_ = nullptr;
    QString caption_;

    QRect walkerShownArea_;     // where the surface shows the walker
    const QImage* walkerShownPicture_ = nullptr;
    bool labelChanged_ = false;
    QRegion blackShapes_;       // shape pixels already black on the surface
    std::vector<QRect> blackBoxes_;  // shape boxes wholly black since they were last filled
    QRegion flush_;             // pixels changed since the last repaint
};
