/*
 * Polls from the event loop until a shown window is exposed, then focuses it through Qt and, on
 * X11, by a direct request; polling ends early if the window is destroyed, hidden or already
 * active.
 */
#include "ui/window_focus.hpp"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace tarnwick {

namespace {

// One try, then up to 50 more 20 ms apart: about a second in all.
constexpr int kTries = 50;
constexpr int kInterval = 20; // ms

void FocusNow(QWidget* window)
{
    window->raise();
    window->activateWindow();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()),
                            XCB_CURRENT_TIME);
        // xcb buffers requests, so without the flush this one could wait unsent.
        xcb_flush(connection);
    }
}

void FocusWhenExposed(QPointer<QWidget> window, int triesLeft)
{
    if (!window || !window->isVisible()) return;
    if (window->isActiveWindow()) return;
    QWindow* handle = window->windowHandle();
    // The X server rejects focus for a window not yet viewable.
    if (handle && handle->isExposed()) {
        FocusNow(window);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(kInterval, window, [window, triesLeft] { FocusWhenExposed(window, triesLeft - 1); });
}

} // namespace

void FocusWhenShown(QWidget* window)
{
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(0, window, [guarded] { FocusWhenExposed(guarded, kTries); });
}

} // namespace tarnwick
