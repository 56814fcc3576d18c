#pragma once

#include "ScenePictures.h"

namespace tuvralin {

/// The ten pictures built into the executable, decoded once for the window's elements.
ScenePictures EmbeddedPictures();

} // namespace tuvralin
