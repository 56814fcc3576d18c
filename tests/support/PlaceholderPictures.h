#pragma once

#include "ScenePictures.h"

#include <QColor>

// Solid pictures of the real sizes, each in a colour of its own, so a test can tell from one
// pixel which element the scene shows there.
inline QRgb PlaceholderColour(tuvralin::Holder holder)
{
    return qRgb(20 + 25 * static_cast<int>(holder), 60, 200);
}

inline constexpr QRgb PlaceholderLadder = qRgb(255, 0, 0);

inline ScenePictures PlaceholderPictures()
{
    using tuvralin::Holder;
    const struct {
        Holder holder;
        int width;
        int height;
    } sizes[] = {
        {Holder::Image2, 77, 126}, {Holder::Image3, 78, 126},  {Holder::Image5, 80, 125},
        {Holder::Image6, 79, 125}, {Holder::Image7, 78, 125},  {Holder::Image8, 150, 101},
        {Holder::Image9, 151, 101}, {Holder::Image10, 151, 100}, {Holder::Image11, 225, 80},
    };
    ScenePictures pictures;
    pictures.ladder = QImage(70, 384, QImage::Format_RGB32);
    pictures.ladder.fill(PlaceholderLadder);
    for (const auto& entry : sizes) {
        QImage& image = pictures.Holder(entry.holder);
        image = QImage(entry.width, entry.height, QImage::Format_RGB32);
        image.fill(PlaceholderColour(entry.holder));
    }
    return pictures;
}
