#pragma once
// Helpers for driving the real widgets in tests.

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// A QString in a test's failure, as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << testing::PrintToString(text.toStdString());
}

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

// How long a test waits for the state it expects: long enough for a busy
// machine with other suites running; a test that passes never waits it out.
inline constexpr int kWaitMs = 30000;

// Processes pending events until `done` holds or `ms` milliseconds pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Processes pending events until `observe()` gives `expected`. On the
// deadline, the failure says what it gave last.
template <class Observe, class T>
testing::AssertionResult WaitFor(Observe observe, const T& expected, int ms = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    auto seen = observe();
    while (!(seen == expected) && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        seen = observe();
    }
    if (seen == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << ms << " ms for " << testing::PrintToString(expected)
                                       << ", last saw " << testing::PrintToString(seen);
}

} // namespace tarnwick
