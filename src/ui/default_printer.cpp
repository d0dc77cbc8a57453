/*
 * Sends report pieces to the system's default printer as one named job and turns a missing
 * printer, a job that will not start or a failure while printing into an error message.
 */
#include "ui/default_printer.hpp"

#include "frontend/message_port.hpp"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarnwick {

namespace {

void PrintError(const QString& text)
{
    ShowMessage(MsgType::Error, text.toStdString(), MsgButtons::OK);
}

} // namespace

void PrintOnDefaultPrinter(const std::vector<ReportPiece>& pieces, const QFont& font, const QString& documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        PrintError(QStringLiteral("There is no default printer currently selected"));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintError(QStringLiteral("Could not start printing on \"%1\".").arg(info.printerName()));
        return;
    }
    const bool painted = PaintReportPages(painter, printer, pieces, font);
    // end() stands first in the test so that the job is closed even when painting failed; the
    // printer's state is read only after that, when closing may have changed it.
    if (!painter.end() || !painted || printer.printerState() == QPrinter::Error)
        PrintError(QStringLiteral("Printing on \"%1\" failed.").arg(info.printerName()));
}

} // namespace tarnwick
