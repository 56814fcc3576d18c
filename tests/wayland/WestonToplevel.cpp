/*
 * Reads weston-debug's scene graph line by line and collects one process's xdg_toplevel views,
 * each with its title, app id, logical rectangle and subsurface count; ClientArea then cuts the
 * client area from that rectangle's bottom.
 */
#include "WestonToplevel.h"

#include <QRegularExpression>
#include <QStringList>

QRect WestonToplevel::ClientArea() const
{
    // For (169, 214) -> (916, 761) the rectangle's bottom is 760, so the client area starts at row
    // 760 + 1 - 527 = 234 and spans 747x527.
    return {surface.left(), surface.bottom() + 1 - 527, surface.width(), 527};
}

QList<WestonToplevel> ToplevelsOf(const QString& sceneGraph, qint64 pid)
{
    static const QRegularExpression view(QStringLiteral(R"(^\s*View \d+ \(role (\w+), PID (\d+), (.*)$)"));
    static const QRegularExpression toplevel(QStringLiteral(R"(top-level window '(.*)' of ([^,]*),)"));
    static const QRegularExpression position(QStringLiteral(R"(^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    QList<WestonToplevel> views;
    // A position line belongs to the header above it; every View or Layer line clears this flag,
    // so positions under other processes' views are ignored.
    bool inToplevel = false;
    for (const QString& line : sceneGraph.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("View ")) || line.startsWith(QStringLiteral("Layer "))) {
            inToplevel = false;
            const QRegularExpressionMatch match = view.match(line);
            if (!match.hasMatch() || match.captured(2).toLongLong() != pid)
                continue;
            if (match.captured(1) == QStringLiteral("xdg_toplevel")) {
                const QRegularExpressionMatch names = toplevel.match(match.captured(3));
                views.append({names.captured(1), names.captured(2), {}, 0});
                inToplevel = true;
            } else if (match.captured(1) == QStringLiteral("wl_subsurface") && !views.isEmpty()) {
                ++views.last().subsurfaces;
            }
            continue;
        }
        const QRegularExpressionMatch match = position.match(line);
        // The minus one turns the second corner inclusive: (169, 214) -> (916, 761) gives a width
        // of 747.
        if (inToplevel && match.hasMatch())
            views.last().surface = QRect(QPoint(match.captured(1).toInt(), match.captured(2).toInt()),
                                         QPoint(match.captured(3).toInt() - 1, match.captured(4).toInt() - 1));
    }
    return views;
}
