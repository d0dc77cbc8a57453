#pragma once
// Helpers for driving the real widgets in tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tarnwick {

// Runs `action` once on the next modal window that opens (a dialog shown with
// exec()), from the event loop that window runs. Polls every 10 ms.
inline void OnNextModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QWidget* const before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, before, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start(10);
}

// Processes pending events until `done` holds or `ms` milliseconds pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace tarnwick
