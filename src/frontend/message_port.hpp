#pragma once
// The front ends' one way to show a message and take its answer: a modal
// message with a type, a text and a set of buttons. The desktop program
// installs a Qt implementation, the tool one that writes to standard error,
// tests a recorder.

#include "analysis/messages.hpp"

#include <iosfwd>
#include <string>

namespace tarnwick {

enum class MsgButtons { OK, YesNo };
enum class MsgResult { OK, Yes, No };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) = 0;
};

// Installs the sink every later ShowMessage goes to and returns the previous
// one. A null sink restores the default, which writes "Type: text" to
// standard error and answers OK (or Yes to a question).
MessageSink* SetMessageSink(MessageSink* sink);

MsgResult ShowMessage(MsgType type, const std::string& text, MsgButtons buttons = MsgButtons::OK);
MsgResult ShowMessage(const Message& message);

// While it lives, the program's messages go to a stream as "Type: text"
// lines; questions are answered No. Where there is no window: the tool, the
// web entry.
class StreamMessageSink final : public MessageSink {
public:
    explicit StreamMessageSink(std::ostream& out);
    ~StreamMessageSink() override;
    StreamMessageSink(const StreamMessageSink&) = delete;
    StreamMessageSink& operator=(const StreamMessageSink&) = delete;
    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override;

private:
    std::ostream& out_;
    MessageSink* previous_;
};

} // namespace tarnwick
