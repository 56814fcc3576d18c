#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tuvralin {

namespace {

// Designed places and sizes, in twips.
constexpr Rect LabelTwips{360, 480, 2535, 615};
constexpr Point LadderTwips{9480, 1800};
constexpr Size LadderDesignedTwips{1050, 5760};
constexpr Size WalkerDesignedTwips{1095, 1935};

// Copies the part of `picture`, placed with its top-left corner at `at`, that lies in `rect`.
void CopyPicture(PixelBuffer& surface, const Rect& rect, const PixelBuffer& picture, Point at)
{
    const Rect part = rect.Intersected(Rect(at, picture.Extent()));
    for (int y = part.top; y < part.Bottom(); ++y)
        std::copy_n(picture.Row(y - at.y) + (part.left - at.x), part.width, surface.Row(y) + part.left);
}

} // namespace

Scene::Scene(ScenePictures pictures, LabelPainter& label)
    : pictures_(std::move(pictures))
    , labelPainter_(&label)
    , surface_(ClientSize, FaceColour)
{
    RenderLabel();
    walkerShownArea_ = Image4Area();
    Compose(ClientRect);
    flush_ = ClientRect;
}

int Scene::ToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

Rect Scene::Label1Area()
{
    return {ToPixels(LabelTwips.left), ToPixels(LabelTwips.top), LabelTwips.width / TwipsPerPixel,
            LabelTwips.height / TwipsPerPixel};
}

Rect Scene::Image1Area()
{
    return {ToPixels(LadderTwips.x), ToPixels(LadderTwips.y), LadderDesignedTwips.width / TwipsPerPixel,
            LadderDesignedTwips.height / TwipsPerPixel};
}

Rect Scene::Image4Twips() const
{
    const PixelBuffer* picture = Image4Picture();
    const Size size = picture ? Size{picture->Width() * TwipsPerPixel, picture->Height() * TwipsPerPixel}
                              : WalkerDesignedTwips;
    return {Point{static_cast<int>(walkerLeft_), static_cast<int>(walkerTop_)}, size};
}

Rect Scene::Image4Area() const
{
    const PixelBuffer* picture = Image4Picture();
    const Size size = picture ? picture->Extent()
                              : Size{WalkerDesignedTwips.width / TwipsPerPixel, WalkerDesignedTwips.height / TwipsPerPixel};
    return {Point{ToPixels(walkerLeft_), ToPixels(walkerTop_)}, size};
}

void Scene::SetImage4Left(double twips) { walkerLeft_ = twips; }

void Scene::SetImage4Top(double twips) { walkerTop_ = twips; }

void Scene::SetImage4Picture(Holder holder)
{
    // Shared with the holder, never copied.
    walkerHolder_ = holder;
}

void Scene::SetLabel1Caption(std::string_view text)
{
    if (text == caption_)
        return;
    caption_ = text;
    RenderLabel();
    labelChanged_ = true;
}

void Scene::Line(double x1, double y1, double x2, double y2)
{
    const Rect box = Rect::FromCorners({ToPixels(std::min(x1, x2)), ToPixels(std::min(y1, y2))},
                                       {ToPixels(std::max(x1, x2)), ToPixels(std::max(y1, y2))})
                         .Intersected(ClientRect);
    if (box.IsEmpty())
        return;  // wholly outside the client area
    // Shapes are drawn every tick at the same places: a box still whole on the surface since it
    // was last filled needs nothing, and that is most boxes on most ticks.
    if (std::find(blackBoxes_.begin(), blackBoxes_.end(), box) != blackBoxes_.end())
        return;
    // Otherwise only the pixels that a repaint has turned back to the scene need filling again.
    // What is filled equals a full redraw.
    const Region fresh = Region(box) - blackShapes_;
    if (!fresh.IsEmpty()) {
        for (const Rect& r : fresh)
            surface_.Fill(r, ShapeColour);
        blackShapes_ += box;
        flush_ += fresh;
    }
    blackBoxes_.push_back(box);
}

Region Scene::Repaint()
{
    const Rect walkerArea = Image4Area();
    Region changed;
    if (walkerArea != walkerShownArea_ || walkerHolder_ != walkerShownHolder_) {
        changed += walkerShownArea_;
        changed += walkerArea;
        walkerShownArea_ = walkerArea;
        walkerShownHolder_ = walkerHolder_;
    }
    if (labelChanged_) {
        changed += Label1Area();
        labelChanged_ = false;
    }
    changed &= ClientRect;
    if (!changed.IsEmpty()) {
        Compose(changed);
        flush_ += changed;
    }
    return std::exchange(flush_, Region());
}

void Scene::RepaintArea(const Region& area)
{
    const Region inside = area & ClientRect;
    Compose(inside);
    flush_ += inside;
}

void Scene::Compose(const Region& area)
{
    if (area.IsEmpty())
        return;
    blackShapes_ -= area;
    // Shapes inside the area are gone; those boxes must be filled again by the next tick.
    std::erase_if(blackBoxes_, [&area](const Rect& box) { return area.Intersects(box); });
    // Plain row copies, back to front: every picture is opaque, so this is exactly what drawing
    // each element clipped to the area gives.
    const PixelBuffer* walker = Shown(walkerShownHolder_);
    for (const Rect& rect : area) {
        surface_.Fill(rect, FaceColour);
        CopyPicture(surface_, rect, pictures_.ladder, Image1Area().TopLeft());
        if (walker)
            CopyPicture(surface_, rect, *walker, walkerShownArea_.TopLeft());
        CopyPicture(surface_, rect, labelImage_, Label1Area().TopLeft());
    }
}

void Scene::RenderLabel()
{
    labelImage_ = PixelBuffer(Label1Area().Extent(), FaceColour);
    DrawLabel(labelImage_, 0, 0, 1);
}

void Scene::DrawLabel(PixelBuffer& target, double left, double top, double ratio) const
{
    // The box itself is the face colour the target was filled with; an empty caption is all box.
    if (!caption_.empty())
        labelPainter_->DrawLabel(target, left, top, ratio, caption_);
}

} // namespace tuvralin
