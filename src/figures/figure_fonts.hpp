#pragma once
// The figure's typeface at a size in points, as a pixel size in figure
// units, so that it measures and draws alike on every device.

#include <QFont>

namespace tarnwick {

QFont FigureFont(double points, bool bold = false);

} // namespace tarnwick
