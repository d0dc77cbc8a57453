/*
 * Chooses a format from the file name's suffix, draws the figure into memory in that format and
 * hands the finished bytes to WriteWholeFile. PNG goes through RenderFigure, which scales the
 * drawing to pixels; SVG and PDF are set up so that one device unit equals one figure unit. An
 * unknown suffix or a failed PNG sets error and returns before the target path is written.
 */
#include "figures/figure_files.hpp"

#include "analysis/atomic_file.hpp"
#include "figures/figure_painter.hpp"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace tarnwick {

FigureFormat FigureFormatOf(const QString& path)
{
    // The suffix is the part after the last dot, so "case.v2.PNG" is a PNG and a name with no dot
    // is Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return FigureFormat::Png;
    if (suffix == QLatin1String("svg")) return FigureFormat::Svg;
    if (suffix == QLatin1String("pdf")) return FigureFormat::Pdf;
    return FigureFormat::Unknown;
}

QImage RenderFigure(const CaseFigureData& figure, double dpi, double widthMm)
{
    const QSizeF size = FigureSizeForWidth(widthMm);
    // dpi / 72 is pixels per point: at 300 dpi and 10 units to the point, an inch of 720 units
    // becomes 300 pixels. The image's sides are rounded up so that a fraction of a pixel at the
    // edge is kept.
    const double pixelsPerUnit = dpi / 72.0 / kUnitsPerPoint;
    QImage image(static_cast<int>(std::ceil(size.width() * pixelsPerUnit)),
                 static_cast<int>(std::ceil(size.height() * pixelsPerUnit)), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawFigure(painter, figure, QRectF(0, 0, image.width(), image.height()), widthMm);
    return image;
}

bool WriteFigureFile(const CaseFigureData& figure, const QString& path, QString& error, double widthMm)
{
    const FigureFormat format = FigureFormatOf(path);
    if (format == FigureFormat::Unknown) {
        error = QStringLiteral("the name must end in .png, .svg or .pdf");
        return false;
    }
    // Drawn in memory first, then written as the tool writes every file.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    const QSizeF size = FigureSizeForWidth(widthMm);
    switch (format) {
    case FigureFormat::Png:
        if (!RenderFigure(figure, 300, widthMm).save(&file, "PNG")) {
            error = QStringLiteral("the image could not be made");
            return false;
        }
        break;
    case FigureFormat::Svg: {
        // One figure unit per SVG user unit: 720 units to the inch.
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setResolution(static_cast<int>(72 * kUnitsPerPoint));
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), size));
        // The generator writes the title and description as they are: the
        // caption's names (a CSV file's headers, say) are escaped here.
        svg.setTitle(QString::fromStdString(LeftPanelTitle() + " / " + RightPanelTitle()).toHtmlEscaped());
        svg.setDescription(QString::fromStdString(CaptionLines(figure).front()).toHtmlEscaped());
        QPainter painter(&svg);
        PaintFigure(painter, LayOutFigure(figure, size));
        // Ending the painter makes the generator write the document out, which has to happen
        // before the buffer is closed below. The PDF branch ends its painter for the same reason.
        painter.end();
        break;
    }
    case FigureFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Tarnwick"));
        pdf.setTitle(QString::fromStdString(LeftPanelTitle()));
        pdf.setPageSize(QPageSize(QSizeF(widthMm, size.height() / kUnitsPerMm), QPageSize::Millimeter));
        // With no margins the painter's origin is the page's corner; a margin would shift the
        // drawing and push its far edges off the page.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(static_cast<int>(72 * kUnitsPerPoint));
        QPainter painter(&pdf);
        PaintFigure(painter, LayOutFigure(figure, size));
        painter.end();
        break;
    }
    case FigureFormat::Unknown: break;
    }
    file.close();
    return WriteBytesToFile(path, bytes, error);
}

bool WriteBytesToFile(const QString& path, const QByteArray& bytes, QString& error)
{
    std::string cause;
    // The length is passed explicitly because PNG and PDF data can contain zero bytes, which would
    // end a C string early.
    if (WriteWholeFile(QFile::encodeName(path).toStdString(),
                       std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), cause))
        return true;
    error = cause.empty() ? QStringLiteral("Unknown error") : QString::fromLocal8Bit(cause.c_str());
    return false;
}

} // namespace tarnwick
