#pragma once
// Keyboard and window-manager input through the X server itself (xdotool's
// XTEST events): keys reach whichever window the window manager has
// focused, and a key's release may reach another window than its press, as
// when a user dismisses a message box with Enter.

#include "ui_helpers.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick {

// Runs xdotool with `args` and processes events until it has finished.
inline bool XDo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000)) return false;
    WaitUntil([&p] { return p.state() == QProcess::NotRunning; }, 30000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Types text as key strokes into the focused window.
inline bool XType(const QString& text)
{
    return XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text});
}

// Presses and releases keys (xdotool names: "Tab", "shift+Tab", "ctrl+v", "Return").
inline bool XKeys(const QStringList& keys)
{
    return XDo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// Lets the X server and the window manager deliver what is pending: a few
// rounds of the event loop after a round trip through xdotool.
inline void XSettle()
{
    XDo({QStringLiteral("sleep"), QStringLiteral("0.2")});
    QApplication::processEvents();
}

// Presses `key` through the X server and returns at once: a modal window's
// own event loop must run to receive it. `done` runs, in `context`, once
// xdotool has finished. The process belongs to `context`, so that one whose
// end no event loop saw is freed with it (see FinishSentKeys).
inline void SendKeyWithoutWaiting(const QString& key, QObject* context, std::function<void()> done)
{
    auto* p = new QProcess(context);
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::finished, context, [done = std::move(done)] { done(); });
    p->start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// Waits for the keys sent in `context` to be through: a key press cut off
// before its release would stay down in the server for the next test.
inline void FinishSentKeys(QObject* context)
{
    for (QProcess* p : context->findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        if (p->state() != QProcess::NotRunning) p->waitForFinished(5000);
}

// Answers every message box that opens, once it has the focus, by pressing
// the next key of `keys` (Return when they run out) through the X server.
// Records each box's text.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::deque<QString> keys = {}) : keys_(std::move(keys))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~MessageBoxAnswerer()
    {
        timer_.stop();
        FinishSentKeys(&timer_);
    }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<std::string> texts;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || busy_) return;
        if (box != answered_) {
            answered_ = box;
            texts.push_back(box->text().toStdString());
            key_ = QStringLiteral("Return");
            if (!keys_.empty()) {
                key_ = keys_.front();
                keys_.pop_front();
            }
        } else if (sent_.elapsed() < 500) {
            return;
        }
        // A box focused a moment ago may miss a key that arrives while the
        // window manager settles its focus: the same key again, if the box
        // is still there half a second later.
        Send(key_);
    }

    void Send(const QString& key)
    {
        busy_ = true;
        SendKeyWithoutWaiting(key, &timer_, [this] {
            busy_ = false;
            sent_.start();
        });
    }

    std::deque<QString> keys_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QString key_;
    QElapsedTimer sent_;
    bool busy_ = false;
};

// Answers a modal window that `matches` (the matrix dialog, the figure
// window) once it has the focus: calls `inspect` on it, then presses `key`
// through the X server, and again half a second later while it stays up.
// Counts the windows answered.
class ModalWindowAnswerer {
public:
    ModalWindowAnswerer(std::function<bool(QWidget*)> matches, QString key,
                        std::function<void(QWidget*)> inspect = {})
        : matches_(std::move(matches)), key_(std::move(key)), inspect_(std::move(inspect))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalWindowAnswerer()
    {
        timer_.stop();
        FinishSentKeys(&timer_);
    }
    ModalWindowAnswerer(const ModalWindowAnswerer&) = delete;
    ModalWindowAnswerer& operator=(const ModalWindowAnswerer&) = delete;

    int answered = 0;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isActiveWindow() || busy_ || !matches_(w)) return;
        if (w != answered_) {
            answered_ = w;
            ++answered;
            if (inspect_) inspect_(w);
        } else if (sent_.elapsed() < 500) {
            return;
        }
        busy_ = true;
        SendKeyWithoutWaiting(key_, &timer_, [this] {
            busy_ = false;
            sent_.start();
        });
    }

    std::function<bool(QWidget*)> matches_;
    QString key_;
    std::function<void(QWidget*)> inspect_;
    QTimer timer_;
    QPointer<QWidget> answered_;
    QElapsedTimer sent_;
    bool busy_ = false;
};

} // namespace tarnwick
