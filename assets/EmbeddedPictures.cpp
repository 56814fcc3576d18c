/*
 * Looks each picture up by name among the files built into the program and decodes it.
 * EmbeddedPictures fills the ladder and nine Holder slots, so a missing name or a bad file throws
 * before the window gets its pictures.
 */
#include "EmbeddedPictures.h"

#include "Bmp.h"
#include "EmbeddedFiles.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tuvralin {

namespace {

PixelBuffer Load(std::string_view name)
{
    const auto files = EmbeddedFiles();
    // Linear search; the first file with the name wins.
    const auto file = std::find_if(files.begin(), files.end(), [name](const EmbeddedFile& f) { return f.name == name; });
    if (file == files.end())
        throw std::runtime_error("embedded picture missing: " + std::string(name));
    return DecodeBmp(file->bytes);
}

} // namespace

ScenePictures EmbeddedPictures()
{
    ScenePictures pictures;
    pictures.ladder = Load("ladder");
    // Image2 takes walk-b and Image3 takes walk-a, not the other way round.
    pictures.Holder(Holder::Image2) = Load("walk-b");
    pictures.Holder(Holder::Image3) = Load("walk-a");
    pictures.Holder(Holder::Image5) = Load("climb-a");
    pictures.Holder(Holder::Image6) = Load("climb-b");
    pictures.Holder(Holder::Image7) = Load("stand");
    pictures.Holder(Holder::Image8) = Load("fly-a");
    pictures.Holder(Holder::Image9) = Load("fly-b");
    pictures.Holder(Holder::Image10) = Load("fly-c");
    pictures.Holder(Holder::Image11) = Load("coffin");
    return pictures;
}

} // namespace tuvralin
