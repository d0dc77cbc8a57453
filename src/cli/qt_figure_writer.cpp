#include "cli/qt_figure_writer.hpp"

#include "figures/figure_data.hpp"
#include "figures/figure_files.hpp"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace tarnwick {

namespace {

// Qt's own notes (a missing runtime folder, say) are not the tool's to
// report; its errors still are.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "tarnwick-cli: %s\n", qPrintable(message));
}

void StartQt()
{
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(QuietQtMessages);
    // The tool draws without a display, whatever QT_QPA_PLATFORM says.
    static int argc = 3;
    static char name[] = "tarnwick-cli", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

bool WriteFigureWithQt(const FigureJob& job, std::string& error)
{
    StartQt();
    const CaseFigureData figure = MakeCaseFigureData(*job.request, *job.results, job.names, job.caseId);
    QString why;
    if (WriteFigureFile(figure, QFile::decodeName(job.path.c_str()), why, job.widthMm)) return true;
    error = why.toStdString();
    return false;
}

} // namespace tarnwick
