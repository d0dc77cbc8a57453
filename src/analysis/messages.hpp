#pragma once
// The one way the core talks to the user: a modal message with a type, a
// text and a set of buttons. The GUI installs a Qt implementation, the
// command-line tool one that writes to standard error, tests a recorder.

#include <iosfwd>
#include <string>

enum class MsgType { Warning, Error, Information, Confirm };
enum class MsgButtons { OK, YesNo };
enum class MsgResult { OK, Yes, No };

// A message the core gives as data, for the front end to show its own way.
struct Message {
    MsgType type = MsgType::Warning;
    std::string text;
    bool operator==(const Message&) const = default;
};

// The word that titles a message box of this type ("Warning", ...).
const char* MsgTypeWord(MsgType type);
// A message as a line of text where there is no window to show it in:
// "Type: text", each carriage return of the text a line break.
std::string MessageLine(MsgType type, const std::string& text);

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) = 0;
};

// Installs the sink every later ShowMessage goes to and returns the previous
// one. A null sink restores the default, which writes "Type: text" to
// standard error and answers OK (or Yes to a question).
MessageSink* SetMessageSink(MessageSink* sink);

// Installs a sink for the calling thread only, which takes precedence over
// the program's; null removes it. Returns the thread's previous one. A worker
// running one case of a series keeps that case's messages with it.
MessageSink* SetThreadMessageSink(MessageSink* sink);

MsgResult ShowMessage(MsgType type, const std::string& text, MsgButtons buttons = MsgButtons::OK);

// How many messages have been shown so far, to tell whether a step showed one.
unsigned long ShownMessageCount();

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
