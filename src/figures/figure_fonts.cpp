/*
 * Builds the figure's font with a pixel size of ten units per point: 8.5 points become 85 pixels.
 */
#include "figures/figure_fonts.hpp"

#include "figures/figure_layout.hpp"

#include <cmath>

namespace tarnwick {

QFont FigureFont(double points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(points * kUnitsPerPoint)));
    font.setBold(bold);
    return font;
}

} // namespace tarnwick
