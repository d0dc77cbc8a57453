/*
 * Records messages from construction to destruction, then puts the previous sink back, so nested
 * recorders must end in reverse order.
 */
#include "message_recorder.hpp"

namespace tarnwick {

MessageRecorder::MessageRecorder() : previous_(SetMessageSink(this)) {}

MessageRecorder::~MessageRecorder()
{
    SetMessageSink(previous_);
}

MsgResult MessageRecorder::Show(MsgType type, const std::string& text, MsgButtons buttons)
{
    messages.push_back({type, text, buttons});
    if (buttons == MsgButtons::OK) return MsgResult::OK;
    // OK cannot answer a question, so the default reply counts as Yes.
    return reply == MsgResult::OK ? MsgResult::Yes : reply;
}

} // namespace tarnwick
