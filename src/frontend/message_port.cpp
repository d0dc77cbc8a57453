/*
 * Routes messages to one current sink, held in a global pointer that starts at the standard error
 * sink and is not null, so ShowMessage calls it unchecked. The pointer does not own its sink,
 * which must outlive its installation.
 */
#include "frontend/message_port.hpp"

#include <cstdio>
#include <ostream>

namespace tarnwick {

namespace {

class StderrSink final : public MessageSink {
public:
    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override
    {
        std::fputs(MessageLine(type, text).c_str(), stderr);
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
};

StderrSink g_stderrSink;
MessageSink* g_sink = &g_stderrSink;

} // namespace

MessageSink* SetMessageSink(MessageSink* sink)
{
    MessageSink* previous = g_sink;
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}

MsgResult ShowMessage(MsgType type, const std::string& text, MsgButtons buttons)
{
    return g_sink->Show(type, text, buttons);
}

MsgResult ShowMessage(const Message& message)
{
    return ShowMessage(message.type, message.text);
}

// Installs itself and keeps the sink it replaced.
StreamMessageSink::StreamMessageSink(std::ostream& out) : out_(out), previous_(SetMessageSink(this)) {}

StreamMessageSink::~StreamMessageSink()
{
    // Nested sinks must end in reverse order, as each puts back the one it found.
    SetMessageSink(previous_);
}

MsgResult StreamMessageSink::Show(MsgType type, const std::string& text, MsgButtons buttons)
{
    out_ << MessageLine(type, text);
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
}

} // namespace tarnwick
