#pragma once

#include "SceneOperations.h"

#include <QImage>

#include <array>

/// The ten pictures of the scene: the ladder of `Image1` and the pictures kept by the holders
/// `Image2`, `Image3`, `Image5` ... `Image11` for the walker.
struct ScenePictures {
    QImage ladder;
    std::array<QImage, 9> holders;

    QImage& Holder(tuvralin::Holder holder) { return holders[static_cast<std::size_t>(holder)]; }
    const QImage& Holder(tuvralin::Holder holder) const { return holders[static_cast<std::size_t>(holder)]; }
};
