#include "analysis/correlation_cells.hpp"

#include "analysis/readers.hpp"
#include "numlib/report_lines.hpp"

#include <cmath>

namespace tarnwick {

const char* const kCorrelationOutOfRangeMessage =
    "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values";

bool CorrelationInRange(long double value, bool offDiagonal)
{
    return !((offDiagonal && value >= 1) || value <= -1);
}

bool HasMoreDecimalsThanShown(double correlation)
{
    return std::nearbyint(correlation * 1000) / 1000 != correlation;
}

std::string CorrelationCellText(double correlation)
{
    return Format("%5.3f", correlation);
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
