#pragma once

// Pictures written as rows of letters, one letter a pixel, in the cartoon's colours.

#include <QImage>
#include <QRgb>

#include <optional>
#include <span>
#include <string_view>

// The colour a letter stands for: K outline black, Y skin yellow, B tunic blue, R ladder red,
// W white; '.' is transparent and anything else is no colour at all.
constexpr std::optional<QRgb> ArtColour(char letter)
{
    switch (letter) {
    case '.': return qRgba(0, 0, 0, 0);
    case 'K': return qRgb(0, 0, 0);
    case 'Y': return qRgb(255, 255, 0);
    case 'B': return qRgb(0, 0, 255);
    case 'R': return qRgb(255, 0, 0);
    case 'W': return qRgb(255, 255, 255);
    default: return std::nullopt;
    }
}

// The cartoon's backdrop, which rims the black edges of the icons.
constexpr QRgb BackdropGray = qRgb(192, 192, 192);

// True when the rows make a square of `side` letters that all stand for colours; the icons'
// art is checked with it at compile time.
constexpr bool IsSquareArt(std::span<const std::string_view> rows, std::size_t side)
{
    if (rows.size() != side)
        return false;
    for (const std::string_view row : rows) {
        if (row.size() != side)
            return false;
        for (const char letter : row)
            if (!ArtColour(letter))
                return false;
    }
    return true;
}

// The rows as an ARGB32 image, one pixel a letter.
QImage PaintArt(std::span<const std::string_view> rows);

// Turns every transparent pixel beside a black one (sides or corners) into backdrop gray, so
// that black hair and outlines still stand out on a dark panel.
QImage WithBackdropRim(const QImage& art);
