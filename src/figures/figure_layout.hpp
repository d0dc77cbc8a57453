#pragma once
// Where everything of an analysis's figure goes, in figure units (a tenth of
// a point), computed from its data: the painter only draws what this says,
// and tests read the coordinates.

#include "figures/figure_data.hpp"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace tarnwick {

constexpr double kUnitsPerPoint = 10;
constexpr double kUnitsPerMm = kUnitsPerPoint * 72 / 25.4;

// The figure's size for a width in millimetres.
QSizeF FigureSizeForWidth(double widthMm);
constexpr double kDefaultFigureWidthMm = 160;

// A linear map between values on an axis and figure units.
struct AxisMap {
    double value0 = 0, value1 = 1; // the axis's range
    double unit0 = 0, unit1 = 1;   // where they are drawn
    double ToUnits(double value) const { return unit0 + (value - value0) / (value1 - value0) * (unit1 - unit0); }
    double ToValue(double units) const { return value0 + (units - unit0) / (unit1 - unit0) * (value1 - value0); }
};

struct FigureText {
    QString text;
    QRectF box;   // where it is drawn, wrapped inside
    int flags = 0; // Qt alignment and wrapping
    double pointSize = 8;
    bool bold = false;
};

struct FigurePanel {
    QRectF frame; // the panel's share of the figure
    QRectF plot;  // the plotting area
    AxisMap x, y;
    std::vector<double> ticks; // x values with a tick and a label
};

struct FigureLayout {
    QSizeF size;
    FigurePanel left, right;

    // Left panel.
    QPolygonF curve;              // the standard normal density
    QPolygonF tail;               // the shaded tail, closed along the axis
    double tailFrom = 0, tailTo = 0; // the tail's range of values
    QLineF caseMarker;            // at the case's effect size (clipped to the axis)
    QLineF bracket;               // the effect size's limit(s), below the curve
    bool bracketOpenBelow = false, bracketOpenAbove = false; // a one-sided limit, or one beyond the axis, runs off it

    // Right panel.
    std::vector<QRectF> bars;     // one per histogram bin
    QLineF estimateLine;          // the point estimate
    std::vector<QLineF> limitLines; // the limit(s) of the chosen kind

    std::vector<FigureText> texts; // titles, annotations, tick labels, caption
};

FigureLayout LayOutFigure(const CaseFigureData& figure, const QSizeF& size);

} // namespace tarnwick
