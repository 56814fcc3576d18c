#pragma once

#include "Geometry.h"
#include "LabelPainter.h"
#include "PixelBuffer.h"
#include "Region.h"
#include "SceneOperations.h"
#include "ScenePictures.h"

#include <optional>
#include <string>
#include <vector>

namespace tuvralin {

/// The scene's elements and the window surface they are drawn on, at one pixel per 15 twips.
///
/// Scenery shapes go straight onto the surface and are not remembered; element changes only
/// reach the surface when Repaint() redraws the areas they left and now cover: background,
/// then `Image1`, `Image4` and `Label1`, back to front.
class Scene final : public SceneOperations {
public:
    static constexpr int TwipsPerPixel = 15;
    static constexpr Size ClientSize{747, 527};  // 11205 x 7905 twips
    static constexpr Rect ClientRect{0, 0, ClientSize.width, ClientSize.height};
    /// The pictures' backdrop. The scene is drawn for a face colour of exactly this gray so that
    /// the pictures' rectangles merge into the window, whatever colours the desktop theme has.
    static constexpr Pixel FaceColour = Rgb(192, 192, 192);
    static constexpr Pixel TextColour = Rgb(0, 0, 0);
    static constexpr Pixel ShapeColour = Rgb(0, 0, 0);

    /// `label` draws `Label1`'s text and must outlive the scene.
    Scene(ScenePictures pictures, LabelPainter& label);

    void SetImage4Left(double twips) override;
    void SetImage4Top(double twips) override;
    void SetImage4Picture(Holder holder) override;
    void SetLabel1Caption(std::string_view text) override;
    void Line(double x1, double y1, double x2, double y2) override;

    /// The repaint after a tick: redraws what the elements changed. Returns the area of the
    /// surface whose pixels may differ from before the tick (shapes included), for flushing.
    Region Repaint();
    /// A repaint the desktop asks for: background and elements only, no shapes.
    void RepaintArea(const Region& area);

    const PixelBuffer& Surface() const { return surface_; }
    /// The walker's place and size in twips, as the element has it now.
    Rect Image4Twips() const;
    /// The walker's area on the surface, in pixels.
    Rect Image4Area() const;
    /// The picture `Image4` shows, shared with its holder; none before the first.
    const PixelBuffer* Image4Picture() const { return Shown(walkerHolder_); }
    const PixelBuffer& HolderPicture(Holder holder) const { return pictures_.Holder(holder); }
    const std::string& Label1Caption() const { return caption_; }
    /// Draws `Label1`'s caption as it is now into `target`, already filled with the face colour,
    /// its box `ratio` times its size at (`left`, `top`), at the target's own resolution.
    void DrawLabel(PixelBuffer& target, double left, double top, double ratio) const;

    static Rect Label1Area();
    static Rect Image1Area();

private:
    static int ToPixels(double twips);
    const PixelBuffer* Shown(std::optional<Holder> holder) const
    {
        return holder ? &pictures_.Holder(*holder) : nullptr;
    }
    void Compose(const Region& area);
    void RenderLabel();

    ScenePictures pictures_;
    LabelPainter* labelPainter_;
    PixelBuffer surface_;
    PixelBuffer labelImage_;  // Label1 as drawn, made again only when its caption changes

    double walkerLeft_ = 480;
    double walkerTop_ = 5880;
    std::optional<Holder> walkerHolder_;  // by holder, so a copy of the scene shares its own
    std::string caption_;

    Rect walkerShownArea_;  // where the surface shows the walker
    std::optional<Holder> walkerShownHolder_;
    bool labelChanged_ = false;
    Region blackShapes_;           // shape pixels already black on the surface
    std::vector<Rect> blackBoxes_;  // shape boxes wholly black since they were last filled
    Region flush_;                 // pixels changed since the last repaint
};

} // namespace tuvralin
