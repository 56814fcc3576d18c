#pragma once

#include <QImage>
#include <QRect>

// The client area on a screenshot, found by its colour: the scene's face colour (192, 192, 192)
// is its background, while no title bar (a compositor's, Breeze's, the program's own) nor the
// menu bar has it but in a few smoothed pixels of text; so the rows and columns with at least a
// hundred pixels of it are the client area's, whatever frame lies around it. Taking the window's
// outline instead fails with KWin's Breeze, whose one-pixel border lies outside the client area.
QRect FaceColouredArea(const QImage& screen);
