#pragma once
// Records every message the core shows, answering with a scripted reply.

#include "frontend/message_port.hpp"

#include <string>
#include <vector>

namespace tarnwick {

struct RecordedMessage {
    MsgType type;
    std::string text;
    MsgButtons buttons;
};

class MessageRecorder : public MessageSink {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override;

    std::vector<RecordedMessage> messages;
    MsgResult reply = MsgResult::OK; // for Yes/No questions: Yes or No

private:
    MessageSink* previous_;
};

} // namespace tarnwick
