#pragma once
// What the core tells the user, as data: a message's type and its text. Each
// front end shows it its own way (a message box, standard error, a page's
// dialog); the core never waits for an answer.

#include <string>

namespace tarnwick {

enum class MsgType { Warning, Error, Information, Confirm };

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

} // namespace tarnwick
