#pragma once

#include "ScenePictures.h"

/// The ten pictures built into the executable, loaded once for the window's elements.
ScenePictures EmbeddedPictures();
