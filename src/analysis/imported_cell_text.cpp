#include "analysis/imported_cell_text.hpp"

#include "analysis/typing_rules.hpp"

#include <charconv>

namespace tarnwick {

// Written with to_chars, not printf: the desktop runs under the user's
// locale, whose decimal comma the worksheet's cells would refuse.
std::string ExactValueCellText(double value)
{
    char buffer[400];
    for (int decimals = 4; decimals >= 0; --decimals) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string text(buffer, written.ptr);
        if (static_cast<int>(text.size()) > kMaxEntryLength && decimals > 0) continue;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text == "-0" ? "0" : text;
    }
    return {};
}

} // namespace tarnwick
