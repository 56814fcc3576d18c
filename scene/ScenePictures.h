#pragma once

#include "PixelBuffer.h"
#include "SceneOperations.h"

#include <array>

namespace tuvralin {

/// The ten pictures of the scene: the ladder of `Image1` and the pictures kept by the holders
/// `Image2`, `Image3`, `Image5` ... `Image11` for the walker.
struct ScenePictures {
    PixelBuffer ladder;
    std::array<PixelBuffer, 9> holders;

    PixelBuffer& Holder(tuvralin::Holder holder) { return holders[static_cast<std::size_t>(holder)]; }
    const PixelBuffer& Holder(tuvralin::Holder holder) const { return holders[static_cast<std::size_t>(holder)]; }
};

} // namespace tuvralin
