#include "analysis/imported_cell_text.hpp"

#include "analysis/typing_rules.hpp"

#include <cstdio>

namespace tarnwick {

std::string ExactValueCellText(double value)
{
    char buffer[400];
    for (int decimals = 4; decimals >= 0; --decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        std::string text = buffer;
        if (static_cast<int>(text.size()) > kMaxEntryLength) continue;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text == "-0" ? "0" : text;
    }
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

} // namespace tarnwick
