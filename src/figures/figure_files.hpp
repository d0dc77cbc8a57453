#pragma once
// An analysis's figure as a file: PNG (300 dots per inch), SVG or PDF, chosen
// by the name's extension.

#include "figure_data.hpp"
#include "figure_layout.hpp"

#include <QImage>
#include <QString>

enum class FigureFormat { Unknown, Png, Svg, Pdf };

// The format a file name's extension asks for (any letter case).
FigureFormat FigureFormatOf(const QString& path);

// The figure drawn on a white image, at `dpi`.
QImage RenderFigure(const CaseFigureData& figure, double dpi = 300, double widthMm = kDefaultFigureWidthMm);

// Writes the file whole or not at all; on failure returns false and says why.
bool WriteFigureFile(const CaseFigureData& figure, const QString& path, QString& error,
                     double widthMm = kDefaultFigureWidthMm);
