/*
 * Judges one matrix cell in steps that may each return early: untouched seeded text, unreadable
 * number, value out of range, then a default zero that needs agreement.
 */
#include "correlation_cell.hpp"

#include "readers.hpp"
#include "report_lines.hpp"
#include "request.hpp"

CorrelationCellVerdict JudgeCorrelationCell(const std::string& text, int row, int column, bool confirmed,
                                            double seeded, const std::string& seededText)
{
    CorrelationCellVerdict verdict;
    const bool offDiagonal = row != column;
    // Comes before parsing, so an untouched cell keeps decimals its text lacks: 0.12345 shown as
    // 0.123 stays 0.12345.
    if (text == seededText && HasMoreDecimalsThanShown(seeded)) {
        verdict.value = seeded;
        return verdict;
    }
    const long double value = ParseNumericText(text);
    if (InputError) {
        verdict.kind = CorrelationCellVerdict::Refuse;
        return verdict;
    }
    if (!CorrelationInRange(value, offDiagonal)) {
        ShowCorrelationOutOfRange();
        verdict.kind = CorrelationCellVerdict::Refuse;
        return verdict;
    }
    // Compared as text, not as a number, so a typed 0 or 0.00 raises no question.
    const bool defaultZero = text == "0.000" || text == Format("%5.3f", 0.0);
    if (offDiagonal && defaultZero && !confirmed) {
        verdict.kind = CorrelationCellVerdict::Ask;
        verdict.question = Message{MsgType::Confirm, "Do you want continue with cell (" + std::to_string(row) + "," +
                                                         std::to_string(column) + ") set to the default value of '0.000'?"};
    }
    // Filled in when asking too, so that verdict also carries the parsed zero.
    verdict.value = static_cast<double>(value);
    return verdict;
}

Message ClearMatrixQuestion()
{
    return {MsgType::Confirm, "Clear data from matrix ?"};
}
