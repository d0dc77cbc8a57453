#include "figure_fonts.hpp"

#include "figure_layout.hpp"

#include <cmath>

QFont FigureFont(double points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(points * kUnitsPerPoint)));
    font.setBold(bold);
    return font;
}
