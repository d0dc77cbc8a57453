#pragma once
// The viewer's text as pages, each analysis's figure after its report: for
// the printer and for a PDF file alike.

#include "figures/figure_data.hpp"

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace tarnwick {

// A stretch of the text (lines separated by '\n'), then the figure that
// follows it, if any.
struct ReportPiece {
    QString text;
    std::optional<CaseFigureData> figure;
};

// Paints the pieces from the top of the first page: the text line by line in
// `font`, a new page whenever the next line or figure would not fit; long
// lines are cut at the paper's edge. A figure is drawn at most 160 mm wide.
// Returns false when the device refused a new page.
bool PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<ReportPiece>& pieces,
                      const QFont& font);

// Writes the pieces as an A4 PDF file, whole or not at all; on failure
// returns false and says why.
bool WriteReportPdf(const QString& path, const std::vector<ReportPiece>& pieces, const QFont& font,
                    const QString& title, QString& error);

} // namespace tarnwick
