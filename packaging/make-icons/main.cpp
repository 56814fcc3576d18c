// make-icons: draws the program's icon at one size from a picture of the cartoon. The figure is
// cut out of its backdrop, scaled by a whole factor so its pixels stay sharp squares, and centred
// on a transparent square.

#include "CountArgument.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr const char* Usage = "usage: make-icons PICTURE.bmp SIZE OUT.png";
constexpr std::int64_t MinSize = 16;
constexpr std::int64_t MaxSize = 1024;
constexpr QRgb Backdrop = qRgb(192, 192, 192);
constexpr QRgb Outline = qRgb(0, 0, 0);

int Fail(int status, const std::string& problem)
{
    std::fprintf(stderr, "make-icons: %s\n", problem.c_str());
    if (status == 2)
        std::fprintf(stderr, "%s\n", Usage);
    return status;
}

QRgb PixelAt(const QImage& picture, int x, int y)
{
    return picture.valid(x, y) ? picture.pixel(x, y) | 0xff000000u : Backdrop;
}

QRect FigureBounds(const QImage& picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (PixelAt(picture, x, y) != Backdrop)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int Lightness(QRgb colour)
{
    return qRed(colour) + qGreen(colour) + qBlue(colour);
}

// One pixel for a block of `step` × `step` picture pixels. The outline takes it when a line of
// it crosses the block, so a shrunken figure keeps its black edge; otherwise the colour that
// covers most of the block does, a tie going to the darker one.
QRgb BlockColour(const QImage& picture, int left, int top, int step)
{
    std::map<QRgb, int> counts;
    for (int y = top; y < top + step; ++y)
        for (int x = left; x < left + step; ++x)
            ++counts[PixelAt(picture, x, y)];
    if (step > 1 && counts[Outline] >= step)
        return Outline;
    QRgb best = Backdrop;
    int bestCount = 0;
    for (const auto& [colour, count] : counts) {
        const bool darkerTie = count == bestCount && Lightness(colour) < Lightness(best);
        if (count > bestCount || darkerTie) {
            best = colour;
            bestCount = count;
        }
    }
    return best;
}

QImage DrawIcon(const QImage& picture, const QRect& figure, int size)
{
    const int longest = std::max(figure.width(), figure.height());
    // Enlarged by `grow` when the figure fits, else shrunk by `shrink`, the smallest whole
    // factor that makes it fit.
    const int grow = std::max(1, size / longest);
    const int shrink = longest > size ? (longest + size - 1) / size : 1;
    const int width = (figure.width() + shrink - 1) / shrink * grow;
    const int height = (figure.height() + shrink - 1) / shrink * grow;
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;

    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sourceX = figure.left() + x / grow * shrink;
            const int sourceY = figure.top() + y / grow * shrink;
            const QRgb colour = BlockColour(picture, sourceX, sourceY, shrink);
            if (colour != Backdrop)
                icon.setPixel(left + x, top + y, colour);
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail(2, argc < 4 ? "missing arguments" : "too many arguments");
    const std::string source = argv[1];
    const std::string out = argv[3];
    if (source.empty() || out.empty())
        return Fail(2, "empty file name");

    std::string error;
    const auto size = ParseCount("SIZE", argv[2], MaxSize, error);
    if (!size)
        return Fail(2, error);
    if (*size < MinSize)
        return Fail(2, "SIZE must be at least " + std::to_string(MinSize) + ": " + argv[2]);

    QImage picture;
    if (!picture.load(QString::fromStdString(source)))
        return Fail(1, "cannot read a picture from " + source);
    const QRect figure = FigureBounds(picture);
    if (figure.isEmpty())
        return Fail(1, source + " shows nothing but backdrop");

    const QImage icon = DrawIcon(picture, figure, static_cast<int>(*size));

    // Written whole or not at all, so a failed build never leaves half an icon to install.
    QSaveFile file(QString::fromStdString(out));
    if (!file.open(QIODevice::WriteOnly) || !icon.save(&file, "PNG") || !file.commit())
        return Fail(1, "cannot write " + out + ": " + file.errorString().toStdString());
    return 0;
}
