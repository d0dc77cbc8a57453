// Tarnwick: the desktop program. Start-up: the generator is already seeded
// (static initialisation), then the application, the worksheet (which
// restores the last inputs) and the hidden results viewer, then the event loop.

#include "TemplateResults.hpp"
#include "data_location.hpp"
#include "qt_message_sink.hpp"
#include "worksheet.hpp"

#include <QApplication>
#include <QScreen>

namespace {

void CentreOnScreen(QWidget& window)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarnwick");
    QtMessageSink messages;

    TfrmTemplateResults viewer;
    TfrmTemplate worksheet(ChooseSavedInputsPath(QApplication::applicationFilePath()), &viewer);
    viewer.returnToWorksheet = [&worksheet] {
        worksheet.show();
        worksheet.raise();
        worksheet.activateWindow();
    };
    CentreOnScreen(worksheet);
    CentreOnScreen(viewer);
    worksheet.show();
    return QApplication::exec();
}
