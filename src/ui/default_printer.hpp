#pragma once
// Printing on the default printer through Qt's print system, without a
// print dialog.

#include "figures/report_document.hpp"

#include <QFont>
#include <QString>
#include <vector>

namespace tarnwick {

// Prints the pieces, text in `font`, each figure after its text, a new page
// whenever one is full (see PaintReportPages). Without a default printer, or
// when the printer fails, says so in an error message.
void PrintOnDefaultPrinter(const std::vector<ReportPiece>& pieces, const QFont& font, const QString& documentName);

} // namespace tarnwick
