#include "EmbeddedPictures.h"

#include <QString>

#include <stdexcept>

namespace {

QImage Load(const char* name)
{
    QImage image(QStringLiteral(":/assets/%1.bmp").arg(QLatin1String(name)));
    if (image.isNull())
        throw std::runtime_error(std::string("embedded picture missing: ") + name);
    return image;
}

} // namespace

ScenePictures EmbeddedPictures()
{
    using tuvralin::Holder;
    ScenePictures pictures;
    pictures.ladder = Load("ladder");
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
