#pragma once
// An analysis's figure as a file: PNG (300 dots per inch), SVG or PDF, chosen
// by the name's extension.

#include "figures/figure_data.hpp"
#include "figures/figure_layout.hpp"

#include <QImage>
#include <QString>

namespace tarnwick {

enum class FigureFormat { Unknown, Png, Svg, Pdf };

// The format a file name's extension asks for (any letter case).
FigureFormat FigureFormatOf(const QString& path);

// The figure drawn on a white image, at `dpi`.
QImage RenderFigure(const CaseFigureData& figure, double dpi = 300, double widthMm = kDefaultFigureWidthMm);

// Writes `bytes` as the program writes every file (WriteWholeFile): a regular
// file whole or not at all, a device or FIFO in place, a symbolic link
// followed. On failure returns false and says why.
bool WriteBytesToFile(const QString& path, const QByteArray& bytes, QString& error);

// Writes the figure as WriteBytesToFile does; on failure returns false and
// says why.
bool WriteFigureFile(const CaseFigureData& figure, const QString& path, QString& error,
                     double widthMm = kDefaultFigureWidthMm);

} // namespace tarnwick
