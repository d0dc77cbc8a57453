#pragma once
// Helpers for driving the real widgets in tests.

#include "poll_until.hpp"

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

// Processes pending events until `done` holds or `ms` milliseconds pass.
inline bool WaitUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    return PollUntil(done, [] { QApplication::processEvents(QEventLoop::AllEvents, 20); }, ms);
}

// Processes pending events until `observe()` gives `expected`. On the
// deadline, the failure says what it gave last.
template <class Observe, class T>
testing::AssertionResult WaitFor(Observe observe, const T& expected, int ms = kWaitMs)
{
    auto seen = observe();
    if (WaitUntil([&] { return (seen = observe()) == expected; }, ms)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << ms << " ms for " << testing::PrintToString(expected)
                                       << ", last saw " << testing::PrintToString(seen);
}

} // namespace tarnwick
