// Tarnwick: the desktop program. Start-up: the generator is already seeded
// (static initialisation), then the application, the worksheet (which
// restores the last inputs) and the hidden results viewer, then the event loop.
// The one option of its own, --version, is answered before any of that.

#include "TemplateResults.hpp"
#include "data_location.hpp"
#include "qt_message_sink.hpp"
#include "worksheet.hpp"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstring>

#ifndef TARNWICK_VERSION
#define TARNWICK_VERSION "unknown"
#endif

namespace {

void CentreOnScreen(QWidget& window)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tarnwick %s\n", TARNWICK_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }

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
