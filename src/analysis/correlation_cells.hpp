#pragma once
// How an entered correlation is taken: the matrix dialog's rules, cell by
// cell, for every front end and for a matrix restored from a file.

#include "analysis/messages.hpp"

#include <optional>
#include <string>

namespace tarnwick {

// A correlation the analysis takes: off the diagonal strictly between -1 and
// +1, on it above -1.
bool CorrelationInRange(long double value, bool offDiagonal);
extern const char* const kCorrelationOutOfRangeMessage;

// A correlation's text as a cell holds it, with a point: three decimals, or
// as many more as it takes to read back as the same value within the six
// characters a cell takes (a typed 0.4567 is "0.4567"). Nothing for a value
// no such text stands for (one computed from raw data).
std::optional<std::string> CorrelationEntryText(double correlation);

// Whether a correlation has more decimals than its cell shows (one computed
// from raw data): such a value keeps its full precision rather than being
// read back from its shown text.
bool HasMoreDecimalsThanShown(double correlation);

// A correlation as the matrix's cell shows it: CorrelationEntryText, or three
// decimals where there is none, in the locale's convention.
std::string CorrelationCellText(double correlation);

// One cell of the matrix as the dialog holds it. `row` and `column` count
// from 1, as the question about a zero names them.
struct CorrelationCell {
    std::string text;       // as it stands in the cell
    std::string seededText; // as the cell was filled
    double seeded = 0;      // the value it was filled with
    int row = 1, column = 1;
    bool zeroKept = false;  // the user already kept this cell's default zero
};

enum class CellVerdict {
    Accepted, // `value` is the correlation
    Refused,  // `message` says why; the cell takes the focus
    AskAboutZero // `message` asks whether to keep the default zero: Yes keeps
                 // `value` and marks the cell kept, No returns to the cell
};

struct CellJudgement {
    CellVerdict verdict = CellVerdict::Accepted;
    double value = 0;
    Message message;
};

CellJudgement JudgeCorrelationCell(const CorrelationCell& cell);

// The question the matrix dialog's Clear Data asks first.
Message ClearMatrixQuestion();

} // namespace tarnwick
