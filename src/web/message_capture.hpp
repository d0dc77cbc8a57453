#pragma once
// While it lives, the messages the core shows are kept for the page, which
// shows them in its own dialogs; a question is answered No (the page asks
// its questions itself, before it calls the core).

#include "messages.hpp"

#include <emscripten/val.h>

#include <vector>

class MessageCapture final : public MessageSink {
public:
    MessageCapture() : previous_(SetMessageSink(this)) {}
    ~MessageCapture() override { SetMessageSink(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override
    {
        messages_.push_back({type, text});
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
    }

    size_t Count() const { return messages_.size(); }

    // [{type: "Warning", text}, ...]
    emscripten::val Messages() const
    {
        emscripten::val list = emscripten::val::array();
        for (const Message& m : messages_) {
            emscripten::val object = emscripten::val::object();
            object.set("type", std::string(MsgTypeWord(m.type)));
            object.set("text", m.text);
            list.call<void>("push", object);
        }
        return list;
    }

private:
    MessageSink* previous_;
    std::vector<Message> messages_;
};
