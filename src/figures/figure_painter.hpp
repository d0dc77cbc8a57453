#pragma once
// Draws an analysis's figure. Black lines and grey fills only: it reads the
// same in greyscale.

#include "figures/figure_layout.hpp"

#include <QRectF>

class QPainter;

namespace tarnwick {

// Draws `layout` in figure units: the painter's transform maps them to the
// device.
void PaintFigure(QPainter& painter, const FigureLayout& layout);

// Lays out `figure` for `widthMm` and draws it into `target` (device units),
// scaled to its width. Returns the height it took.
double DrawFigure(QPainter& painter, const CaseFigureData& figure, const QRectF& target,
                  double widthMm = kDefaultFigureWidthMm);

} // namespace tarnwick
