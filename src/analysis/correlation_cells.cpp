#include "analysis/correlation_cells.hpp"

#include "analysis/readers.hpp"
#include "analysis/typing_rules.hpp"
#include "numlib/report_lines.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>

namespace tarnwick {

const char* const kCorrelationOutOfRangeMessage =
    "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values";

bool CorrelationInRange(long double value, bool offDiagonal)
{
    return !((offDiagonal && value >= 1) || value <= -1);
}

namespace {

// Whether a text with a point reads back as `value`, as the cell's reader
// takes it or as a file's reader does.
bool ReadsBackAs(const std::string& text, double value)
{
    if (static_cast<double>(ParseNumericText(text).value) == value) return true;
    double read = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), read);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && read == value;
}

std::string FixedText(double value, int decimals)
{
    char buffer[400]; // the widest double in fixed notation fits
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

constexpr int kShownDecimals = 3;

// The text of the cell that stands for `correlation`: three decimals, or
// more within the cell's six characters, without the zero before the point
// where only that makes room (a typed .12345).
std::optional<std::string> EntryText(double correlation)
{
    if (!std::isfinite(correlation)) return std::nullopt;
    for (int decimals = kShownDecimals;; ++decimals) {
        std::string text = FixedText(correlation, decimals);
        if (static_cast<int>(text.size()) > kMaxEntryLength) {
            const size_t zero = text.find("0.");
            if (zero > 1 || (zero == 1 && text[0] != '-')) return std::nullopt;
            text.erase(zero, 1);
            if (static_cast<int>(text.size()) > kMaxEntryLength) return std::nullopt;
        }
        if (ReadsBackAs(text, correlation)) return text;
    }
}

} // namespace

std::optional<std::string> CorrelationEntryText(double correlation)
{
    return EntryText(correlation);
}

bool HasMoreDecimalsThanShown(double correlation)
{
    return !EntryText(correlation).has_value();
}

std::string CorrelationCellText(double correlation)
{
    const std::optional<std::string> entry = EntryText(correlation);
    if (!entry) return Format("%5.3f", correlation);
    // In the locale's convention, as "%5.3f" shows it; the cell's reader takes either.
    const size_t point = entry->find('.');
    return entry->substr(0, point) + std::localeconv()->decimal_point + entry->substr(point + 1);
}

Message ClearMatrixQuestion()
{
    return {MsgType::Confirm, "Clear data from matrix ?"};
}

CellJudgement JudgeCorrelationCell(const CorrelationCell& cell)
{
    const bool offDiagonal = cell.row != cell.column;
    // A correlation computed from raw data is shown with three decimals; left
    // as shown, it keeps its full precision.
    const bool keepSeeded = cell.text == cell.seededText && HasMoreDecimalsThanShown(cell.seeded);
    long double entered = cell.seeded;
    if (!keepSeeded) {
        const NumberReading reading = ParseNumericText(cell.text);
        if (reading.Refused()) return {CellVerdict::Refused, 0, *reading.refusal};
        entered = reading.value;
    }
    if (!CorrelationInRange(entered, offDiagonal))
        return {CellVerdict::Refused, 0, {MsgType::Information, kCorrelationOutOfRangeMessage}};
    if (keepSeeded) return {CellVerdict::Accepted, cell.seeded, {}};

    const double value = static_cast<double>(entered);
    // The zero a cell is seeded with, as shown in either decimal convention.
    const bool defaultZero = cell.text == "0.000" || cell.text == CorrelationCellText(0.0);
    if (offDiagonal && defaultZero && !cell.zeroKept)
        return {CellVerdict::AskAboutZero, value,
                {MsgType::Confirm, "Do you want continue with cell (" + std::to_string(cell.row) + "," +
                                       std::to_string(cell.column) + ") set to the default value of '0.000'?"}};
    return {CellVerdict::Accepted, value, {}};
}

} // namespace tarnwick
