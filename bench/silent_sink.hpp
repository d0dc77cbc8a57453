#pragma once
// Keeps the core quiet while timing: any message is dropped and answered OK
// (or Yes to a question).

#include "messages.hpp"

class SilentSink : public MessageSink {
public:
    MsgResult Show(MsgType, const std::string&, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    }
};
