#include "ui/qt_message_sink.hpp"

#include "ui/enter_after_tab.hpp"
#include "ui/window_focus.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace tarnwick {

QtMessageSink::QtMessageSink() : previous_(SetMessageSink(this)) {}

QtMessageSink::~QtMessageSink()
{
    SetMessageSink(previous_);
}

MsgResult QtMessageSink::Show(MsgType type, const std::string& text, MsgButtons buttons)
{
    // The core writes a line break as a carriage return.
    QString qtext = QString::fromStdString(text);
    qtext.replace(QChar('\r'), QChar('\n'));
    if (QThread::currentThread() == thread()) return ShowHere(type, qtext, buttons);
    MsgResult result = MsgResult::OK;
    QMetaObject::invokeMethod(
        this, [&] { result = ShowHere(type, qtext, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}

MsgResult QtMessageSink::ShowHere(MsgType type, const QString& text, MsgButtons buttons)
{
    // A box belongs to the topmost modal window when one is open (the matrix
    // dialog may not be active yet when a key's release raises a message), so
    // that it never opens behind another window of the program.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromLatin1(MsgTypeWord(type)));
    box.setText(text);
    switch (type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirm: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // No answer is given by a key pressed before the question was seen:
        // the second of a double Enter, say.
        PressByEnterOnlyAfterTab(&box, box.buttons());
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The window manager may not focus a box that opens without a key or
    // click of the user's in this program (a title bar's close): the box takes
    // the focus, so that Enter and Escape reach it.
    FocusWhenShown(&box);
    const int answer = box.exec();
    if (buttons == MsgButtons::OK) return MsgResult::OK;
    return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

} // namespace tarnwick
