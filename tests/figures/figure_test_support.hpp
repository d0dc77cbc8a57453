#pragma once
// Figures for the tests: made-up results in each direction and limit kind,
// and a small reader for what pdftotext finds in a PDF.

#include "figures/figure_data.hpp"

#include <QString>
#include <QStringList>

namespace tarnwick {

// A figure of a case with effect size `z` and the limits given, with a
// histogram of a normal curve around z (SD 0.35, 200 bins, 1,000,000
// trials of which 1,000 fall outside).
CaseFigureData MadeUpFigure(double z, double lower, double upper, LimitKind limit,
                            PriorKind prior = PriorKind::Calibrated);

// The text pdftotext reads from `pdf` (with -layout), line by line, each
// line's trailing blanks removed; empty when pdftotext is missing or fails.
QStringList PdfTextLines(const QString& pdf, bool* ok = nullptr);

// The pages of `pdf` by pdfinfo, or -1.
int PdfPageCount(const QString& pdf);

} // namespace tarnwick
