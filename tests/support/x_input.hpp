#pragma once
// Keyboard and window-manager input through the X server itself (xdotool's
// XTEST events): keys reach whichever window the window manager has
// focused, and a key's release may reach another window than its press, as
// when a user dismisses a message box with Enter.

#include "ui_helpers.hpp"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace tarnwick {

// Runs an X client (xdotool, xprop) with `args` and processes events until it
// has finished.
inline bool XRun(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(kWaitMs)) return false;
    WaitUntil([&p] { return p.state() == QProcess::NotRunning; });
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs xdotool with `args` and processes events until it has finished.
inline bool XDo(const QStringList& args)
{
    return XRun(QStringLiteral("xdotool"), args);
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

// Waits until this program has handled every event the X server had for it,
// such as the keys of xdotool runs that have finished: another client then
// changes a property of a window of ours, and the server reports the change
// after every event it queued for us before. What the window manager does
// in its own time (focus, closing a window) needs a wait for that state.
inline testing::AssertionResult XSettle()
{
    class PropertyWatch : public QAbstractNativeEventFilter {
    public:
        PropertyWatch(xcb_window_t window, xcb_atom_t atom) : window_(window), atom_(atom) {}
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            if (type != "xcb_generic_event_t") return false;
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == window_ && change->atom == atom_) changed = true;
            return false;
        }
        bool changed = false;

    private:
        xcb_window_t window_;
        xcb_atom_t atom_;
    };

    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return testing::AssertionFailure() << "not on an X server";
    static const char name[] = "_TARNWICK_TEST_MARK";
    xcb_connection_t* connection = x11->connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!reply) return testing::AssertionFailure() << "the X server named no atom " << name;
    const xcb_atom_t atom = reply->atom;
    free(reply);

    QWidget marker; // an X window of ours, never shown
    const auto window = static_cast<xcb_window_t>(marker.winId());
    PropertyWatch watch(window, atom);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    const bool set = XRun(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("-f"),
                                                    QString::fromLatin1(name), QStringLiteral("8s"), QStringLiteral("-set"),
                                                    QString::fromLatin1(name), QStringLiteral("mark")});
    const bool seen = set && WaitUntil([&watch] { return watch.changed; });
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
    QApplication::processEvents();
    if (!set) return testing::AssertionFailure() << "xprop could not mark a window";
    if (!seen) return testing::AssertionFailure() << "the X server's events were not all in after " << kWaitMs << " ms";
    return testing::AssertionSuccess();
}

// The X window to which the X server sends the keys now.
inline xcb_window_t XInputFocus()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return XCB_NONE;
    xcb_connection_t* connection = x11->connection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    return focus;
}

// Whether the X server has every key up: a key sent while another program's
// (or another step's) key is still down, Alt say, would be taken with it.
inline bool XKeysUp()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* connection = x11->connection();
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply) return false;
    const bool up = std::all_of(std::begin(reply->keys), std::end(reply->keys), [](uint8_t k) { return k == 0; });
    free(reply);
    return up;
}

// Whether keys sent now go to `window` alone: the X server sends them there
// and no key is down.
inline bool XReadyForKeys(QWidget* window)
{
    return XInputFocus() == static_cast<xcb_window_t>(window->winId()) && XKeysUp();
}

// Waits until `widget`'s window takes the keys: the X server sends them to
// it and Qt has made it the active window, whose shortcuts apply. After a
// message box closes, one may come before the other: a key sent in between
// reaches another window, or no shortcut.
inline testing::AssertionResult WaitForXFocus(QWidget* widget)
{
    QWidget* const window = widget->window();
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_window_t seen = XCB_NONE;
    if (WaitUntil([&] { return (seen = XInputFocus()) == id && QApplication::activeWindow() == window; }))
        return testing::AssertionSuccess();
    const QWidget* active = QApplication::activeWindow();
    return testing::AssertionFailure() << "waited " << kWaitMs << " ms for the keys to go to window " << id << " ("
                                       << window->objectName().toStdString() << "): the X server sends them to "
                                       << seen << ", Qt's active window is "
                                       << (active ? active->objectName().toStdString() : std::string("none"));
}

// Presses `key` (or keys, "Tab Return", one after another) through the X
// server and returns at once: a modal window's own event loop must run to
// receive it. `done` runs, in `context`, once
// xdotool has finished. The process belongs to `context`, so that one whose
// end no event loop saw is freed with it (see FinishSentKeys).
inline void SendKeyWithoutWaiting(const QString& key, QObject* context, std::function<void()> done)
{
    auto* p = new QProcess(context);
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::finished, context, [done = std::move(done)] { done(); });
    p->start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + key.split(QLatin1Char(' ')));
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
    // No key of its own is on the way.
    bool Idle() const { return !busy_; }

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || busy_) return;
        // Of "Tab Tab Return", a first Tab lost would answer the other button.
        if (!XReadyForKeys(box)) return;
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
        if (!w || !w->isActiveWindow() || busy_ || !matches_(w) || !XReadyForKeys(w)) return;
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

// Waits until `answerer` has answered boxes with the texts `expected`, none
// is open and its last key is through, and then for the X server's events:
// fails, saying what it saw, if the texts are others by then.
inline testing::AssertionResult WaitForAnswers(const MessageBoxAnswerer& answerer,
                                               const std::vector<std::string>& expected)
{
    const auto done = [&] { return answerer.texts == expected && !QApplication::activeModalWidget() && answerer.Idle(); };
    if (!WaitUntil(done))
        return testing::AssertionFailure() << "waited " << kWaitMs << " ms for the messages "
                                           << testing::PrintToString(expected) << ", saw "
                                           << testing::PrintToString(answerer.texts)
                                           << (QApplication::activeModalWidget() ? ", a window still open" : "");
    if (testing::AssertionResult settled = XSettle(); !settled) return settled;
    if (answerer.texts != expected)
        return testing::AssertionFailure() << "after the messages " << testing::PrintToString(expected)
                                           << " came " << testing::PrintToString(answerer.texts);
    return testing::AssertionSuccess();
}

} // namespace tarnwick
