#pragma once

#include <string_view>

namespace tuvralin {

/// The hidden elements that each keep one picture for the walker.
enum class Holder { Image2, Image3, Image5, Image6, Image7, Image8, Image9, Image10, Image11 };

/// The element name of a holder, "Image2" ... "Image11".
std::string_view HolderName(Holder holder);

/// What the animation may ask of the window. Coordinates are twips from the client area's
/// top-left corner.
class SceneOperations {
public:
    virtual ~SceneOperations() = default;

    /// Set `Image4.Left`: the walker moves there at the next repaint.
    virtual void SetImage4Left(double twips) = 0;
    /// Set `Image4.Top`: the walker moves there at the next repaint.
    virtual void SetImage4Top(double twips) = 0;
    /// Give `Image4` the picture of a holder; it takes that picture's size at the next repaint.
    virtual void SetImage4Picture(Holder holder) = 0;
    /// Set `Label1.Caption` (UTF-8); shown at the next repaint.
    virtual void SetLabel1Caption(std::string_view text) = 0;
    /// Draw a black scenery shape with these corners at once onto the window's surface.
    virtual void Line(double x1, double y1, double x2, double y2) = 0;
};

} // namespace tuvralin
