#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

// The client area on a screenshot, found by its colour: the scene's face colour (192, 192, 192)
// is its background, while no title bar (the program's own, a compositor's) nor the menu bar has
// it but in a few smoothed pixels of text; so the rows and columns with at least a hundred pixels
// of it are the client area's, whatever frame lies around it or wherever the compositor put it.
QRect FaceColouredArea(const QImage& screen);

/// Grabs the output with `grab` every 200 ms, for 10 s at most and while `running` says yes,
/// until its face-coloured area has `size`; that area as last found, the last grab in `screen`.
/// Nothing if a grab gave no picture.
std::optional<QRect> WaitForFaceColouredArea(const std::function<QImage()>& grab, const std::function<bool()>& running,
                                             const QSize& size, QImage& screen);
