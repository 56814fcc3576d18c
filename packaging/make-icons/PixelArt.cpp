/*
 * Turns letter rows into ARGB32 images, and rims the transparent pixels that touch exact black
 * with backdrop gray.
 */
#include "PixelArt.h"

QImage PaintArt(std::span<const std::string_view> rows)
{
    const int height = static_cast<int>(rows.size());
    // Width comes from the first row: shorter rows leave the rest transparent, longer rows are cut
    // at that width, and letters with no colour stay transparent.
    const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    QImage art(width, height, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && x < static_cast<int>(rows[y].size()); ++x)
            art.setPixel(x, y, ArtColour(rows[y][x]).value_or(qRgba(0, 0, 0, 0)));
    return art;
}

QImage WithBackdropRim(const QImage& art)
{
    const QRgb black = qRgb(0, 0, 0);
    QImage rimmed = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            if (qAlpha(art.pixel(x, y)) != 0)
                continue;
            bool besideBlack = false;
            for (int v = y - 1; v <= y + 1; ++v)
                for (int u = x - 1; u <= x + 1; ++u)
                    besideBlack = besideBlack || (art.valid(u, v) && art.pixel(u, v) == black);
            if (besideBlack)
                rimmed.setPixel(x, y, BackdropGray);
        }
    }
    return rimmed;
}
