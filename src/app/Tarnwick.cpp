// Tarnwick: the desktop program. Start-up: the generator is already seeded
// (static initialisation), then the application, the worksheet (which
// restores the last inputs) and the hidden results viewer, then the event loop.
// Its own options, --help and --version, are answered before any of that, and
// a start without a graphical session ends with a message instead of Qt's
// abort.

#include "ui/TemplateResults.hpp"
#include "ui/data_location.hpp"
#include "ui/qt_message_sink.hpp"
#include "ui/worksheet.hpp"

#include <QApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tarnwick;

#ifndef TARNWICK_VERSION
#define TARNWICK_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: Tarnwick [--help | --version]\n"
    "\n"
    "The desktop program: a Bayesian test of whether a single case's standardized\n"
    "difference between two tasks is abnormal against a control sample, with no\n"
    "covariate or controlling for up to five. It opens its worksheet in a window,\n"
    "and so needs a graphical session. tarnwick-cli runs the same analyses without\n"
    "one (tarnwick-cli --help).\n"
    "\n"
    "The last inputs are kept in Tarnwick.txt, in ~/.local/share/Tarnwick/ when the\n"
    "program is installed (under /usr or /opt) or cannot write beside itself, and\n"
    "beside the program otherwise. The settings (whether the report tests each task,\n"
    "and which way each task is impaired) are kept beside them in Tarnwick.ini.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Qt's own options, such as -platform, are passed on to Qt.\n";

bool PrintAndFlush(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Why no window can open here, or empty when one can. Qt would abort the
// program instead, with advice that does not apply. A platform the user chose
// (offscreen, say) or a Wayland session is left to Qt; an X display must
// answer.
std::string WhyNoDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return {};
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return {};
    if (Set("WAYLAND_DISPLAY") && !(platform && *platform)) return {};
    if (!Set("DISPLAY")) return "no display is set (DISPLAY is empty)";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reached) return {};
    return std::string("the display \"") + std::getenv("DISPLAY") + "\" cannot be reached";
}

void CentreOnScreen(QWidget& window)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return PrintAndFlush(std::string("Tarnwick ") + TARNWICK_VERSION + "\n") ? 0 : 1;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return PrintAndFlush(kUsage) ? 0 : 1;
    }
    if (const std::string why = WhyNoDisplay(argc, argv); !why.empty()) {
        std::fprintf(stderr,
                     "Tarnwick: the desktop program needs a graphical session, and %s.\n"
                     "Start it from a desktop session, or run the analysis with tarnwick-cli "
                     "(tarnwick-cli --help).\n",
                     why.c_str());
        return 1;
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
