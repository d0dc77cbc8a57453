#pragma once
// Messages as Qt message boxes: the title is the type's word, the
// buttons OK or Yes and No. Enter answers a question only once the user has
// moved to a button with Tab (enter_after_tab.hpp). A message raised on
// another thread (an analysis running in the background) is shown on the GUI
// thread, and the raising thread waits for the answer.

#include "frontend/message_port.hpp"

#include <QObject>

namespace tarnwick {

class QtMessageSink final : public QObject, public MessageSink {
    Q_OBJECT
public:
    QtMessageSink();
    ~QtMessageSink() override;
    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override;

private:
    MsgResult ShowHere(MsgType type, const QString& text, MsgButtons buttons);
    MessageSink* previous_;
};

} // namespace tarnwick
