#pragma once
// The matrix dialog's judgement of one correlation cell when Continue is
// pressed, for the page: accept the value, refuse it (the message shown
// through the message port), or ask whether a cell left at the seeded zero
// is meant.

#include "messages.hpp"

#include <optional>
#include <string>

struct CorrelationCellVerdict {
    enum Kind { Accept, Refuse, Ask } kind = Accept;
    double value = 0;                 // the value to store, when accepted
    std::optional<Message> question;  // when asking
};

// `row` and `column` count from 1; `confirmed` says whether the user already
// agreed to this cell's zero. `seeded` and `seededText` are the value the
// dialog opened with and the text it showed for it: a value with more
// decimals than shown keeps its full precision while its cell is left alone.
CorrelationCellVerdict JudgeCorrelationCell(const std::string& text, int row, int column, bool confirmed,
                                            double seeded, const std::string& seededText);

// The question of the dialog's Clear Data.
Message ClearMatrixQuestion();
