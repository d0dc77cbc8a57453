#pragma once
// Input through the X server to the modal windows of a run (the matrix
// dialog, its questions, the progress dialog), which run their own event
// loops: sent from a timer, one step at a time, each step once the last is
// through the server.

#include "x_input.hpp"

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarnwick {

inline bool IsMatrixDialog(QWidget* w) { return w->findChild<QWidget*>("frmMatrixSurface") != nullptr; }

// xdotool's arguments for keys pressed `delayMs` apart (xdotool names:
// "Tab", "shift+Tab", "ctrl+v", "Return").
inline QStringList KeyStep(const QStringList& keys, int delayMs = 80)
{
    return QStringList{"key", "--delay", QString::number(delayMs)} + keys;
}

// xdotool's arguments for text typed at a person's speed.
inline QStringList TypeStep(const QString& text)
{
    return {"type", "--delay", "40", "--", text};
}

// xdotool's arguments for a click of the left button at a point of the screen.
inline QStringList ClickStep(const QPoint& global)
{
    return {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"};
}

// Sends input through the X server from a timer while a modal window that
// `matches` is up, one step at a time: `step(window, n)` returns xdotool's
// arguments for step n (KeyStep, TypeStep, ClickStep), an empty list for a
// step that sends nothing, or nothing to wait and ask again. `done` counts
// the steps through.
class ModalSteps {
public:
    using Step = std::function<std::optional<QStringList>(QWidget*, int)>;
    ModalSteps(std::function<bool(QWidget*)> matches, Step step) : matches_(std::move(matches)), step_(std::move(step))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalSteps()
    {
        timer_.stop();
        FinishSentKeys(&timer_);
    }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    int done = 0;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (busy_ || !w || !w->isActiveWindow() || !matches_(w)) return;
        // No key of a step may reach another window while the focus
        // settles, nor come with the Alt of the key that opened the window.
        if (!XReadyForKeys(w)) return;
        const auto args = step_(w, done);
        if (!args) return;
        if (args->isEmpty()) {
            ++done;
            return;
        }
        busy_ = true;
        auto* p = new QProcess(&timer_);
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        QObject::connect(p, &QProcess::finished, &timer_, [this] {
            busy_ = false;
            ++done;
        });
        p->start(QStringLiteral("xdotool"), *args);
    }

    std::function<bool(QWidget*)> matches_;
    Step step_;
    QTimer timer_;
    bool busy_ = false;
};

} // namespace tarnwick
