/*
 * Sets text and figures on pages, from top to bottom, for a paged device. PaintReportPages keeps a
 * running height y and asks for room before each line or figure, which starts a new page when
 * needed. WriteReportPdf runs it on a PDF built in memory and hands the bytes to WriteBytesToFile
 * only once painting has succeeded, so a failure there leaves the target file untouched.
 */
#include "figures/report_document.hpp"

#include "figures/figure_files.hpp"
#include "figures/figure_layout.hpp"
#include "figures/figure_painter.hpp"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr double kPdfMarginMm = 15;

} // namespace

bool PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<ReportPiece>& pieces,
                      const QFont& font)
{
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Measured for the device, so that line heights are in the same units as its page height.
    const QFontMetricsF metrics(painter.font(), &device);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageHeight = device.height();
    const qreal pageWidth = device.width();
    const double pageWidthMm = device.widthMM();
    const double figureWidthMm = std::min(kDefaultFigureWidthMm, pageWidthMm);

    qreal y = 0;
    auto roomFor = [&](qreal height) {
        // At the top of a page anything is accepted, even if too high: another page would offer no
        // more room.
        if (y > 0 && y + height > pageHeight) {
            if (!device.newPage()) return false;
            y = 0;
        }
        return true;
    };
    for (const ReportPiece& piece : pieces) {
        // Every '\n' ends a line; text after the last one is a line too.
        QStringList lines = piece.text.split(QChar('\n'));
        // Splitting leaves an empty last part after a closing '\n' and for an empty text. "a\nb\n"
        // thus gives two lines, as "a\nb" does.
        if (piece.text.endsWith(QChar('\n')) || piece.text.isEmpty()) lines.removeLast();
        for (const QString& line : lines) {
            if (!roomFor(lineHeight)) return false;
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, y, pageWidth, lineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, line);
            y += lineHeight;
        }
        if (!piece.figure) continue;
        const QSizeF size = FigureSizeForWidth(figureWidthMm);
        // The figure's share of the page in device units: on a page 180 mm wide inside its
        // margins, 160 mm take eight ninths.
        const qreal width = pageWidth * figureWidthMm / pageWidthMm;
        const qreal height = width * size.height() / size.width();
        // The extra line height covers the half lines left above and below the figure.
        if (!roomFor(height + lineHeight)) return false;
        y += lineHeight / 2;
        y += DrawFigure(painter, *piece.figure, QRectF(0, y, width, height), figureWidthMm);
        y += lineHeight / 2;
    }
    return true;
}

bool WriteReportPdf(const QString& path, const std::vector<ReportPiece>& pieces, const QFont& font,
                    const QString& title, QString& error)
{
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the buffer is closed and its bytes are used.
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Tarnwick"));
        pdf.setTitle(title);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                      QPageLayout::Millimeter));
        pdf.setResolution(600);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            error = QStringLiteral("the PDF could not be started");
            return false;
        }
        const bool painted = PaintReportPages(painter, pdf, pieces, font);
        painter.end();
        if (!painted) {
            error = QStringLiteral("a new page could not be started");
            return false;
        }
    }
    file.close();
    return WriteBytesToFile(path, bytes, error);
}

} // namespace tarnwick
