/*
 * Finds the client area on a screenshot by counting face-coloured pixels per row and per column,
 * then taking the span from the first to the last count of at least 100. WaitForFaceColouredArea
 * repeats grabs until that span has the wanted size.
 */
#include "FaceColouredArea.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

QRect FaceColouredArea(const QImage& screen)
{
    constexpr QRgb Face = qRgb(192, 192, 192);
    // The ground's rows have few, but they lie between others.
    constexpr int Least = 100;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    std::vector<int> rows(static_cast<std::size_t>(image.height()));
    std::vector<int> columns(static_cast<std::size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] | 0xff000000u) == Face) {
                ++rows[static_cast<std::size_t>(y)];
                ++columns[static_cast<std::size_t>(x)];
            }
    }
    const auto span = [](const std::vector<int>& counts) {
        const auto first = std::find_if(counts.begin(), counts.end(), [](int count) { return count >= Least; });
        const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int count) { return count >= Least; });
        // If no count qualifies, the result is (0, -1). Otherwise rend() - last equals the last
        // match's index plus one, so a match ending at row 566 yields 566.
        return first == counts.end() ? std::pair(0, -1)
                                     : std::pair(static_cast<int>(first - counts.begin()),
                                                 static_cast<int>(counts.rend() - last) - 1);
    };
    const auto [top, bottom] = span(rows);
    const auto [left, right] = span(columns);
    // The corners are inclusive, so rows 40 to 566 give a height of 527; the no-match pair gives
    // an empty rectangle.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::optional<QRect> WaitForFaceColouredArea(const std::function<QImage()>& grab, const std::function<bool()>& running,
                                             const QSize& size, QImage& screen)
{
    QRect area;
    // The size is tested before any grab, so a wanted size of 0 x 0 returns at once with screen
    // unchanged. On timeout or when running turns false, the last area is returned whatever its
    // size.
    for (const QDeadlineTimer deadline(10000); area.size() != size && !deadline.hasExpired() && running();) {
        QThread::msleep(200);
        screen = grab();
        if (screen.isNull())
            return std::nullopt;
        area = FaceColouredArea(screen);
    }
    return area;
}
