/*
 * Gives each message type its title word and flattens a message into text for a front end without
 * windows.
 */
#include "analysis/messages.hpp"

namespace tarnwick {

const char* MsgTypeWord(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return "Warning";
    case MsgType::Error: return "Error";
    case MsgType::Information: return "Information";
    case MsgType::Confirm: return "Confirm";
    }
    // Reached only by a value outside the four enumerators.
    return "";
}

std::string MessageLine(MsgType type, const std::string& text)
{
    std::string flat = text;
    for (char& c : flat)
        if (c == '\r') c = '\n';
    return std::string(MsgTypeWord(type)) + ": " + flat + "\n";
}

} // namespace tarnwick
