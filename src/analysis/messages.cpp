#include "messages.hpp"

#include <atomic>
#include <cstdio>
#include <ostream>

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
std::atomic<unsigned long> g_shown{0};
thread_local MessageSink* t_sink = nullptr;

} // namespace

const char* MsgTypeWord(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return "Warning";
    case MsgType::Error: return "Error";
    case MsgType::Information: return "Information";
    case MsgType::Confirm: return "Confirm";
    }
    return "";
}

std::string MessageLine(MsgType type, const std::string& text)
{
    std::string flat = text;
    for (char& c : flat)
        if (c == '\r') c = '\n';
    return std::string(MsgTypeWord(type)) + ": " + flat + "\n";
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    MessageSink* previous = g_sink;
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}

MessageSink* SetThreadMessageSink(MessageSink* sink)
{
    MessageSink* previous = t_sink;
    t_sink = sink;
    return previous;
}

MsgResult ShowMessage(MsgType type, const std::string& text, MsgButtons buttons)
{
    ++g_shown;
    return (t_sink ? t_sink : g_sink)->Show(type, text, buttons);
}

unsigned long ShownMessageCount()
{
    return g_shown;
}

StreamMessageSink::StreamMessageSink(std::ostream& out) : out_(out), previous_(SetMessageSink(this)) {}

StreamMessageSink::~StreamMessageSink()
{
    SetMessageSink(previous_);
}

MsgResult StreamMessageSink::Show(MsgType type, const std::string& text, MsgButtons buttons)
{
    out_ << MessageLine(type, text);
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
}
