#pragma once
// What a paste does to the worksheet's numeric fields and its grid. A block
// of cells (tabs between columns, line ends between rows), as a spreadsheet
// copies it, fills the grid from the cell it is pasted in, rightwards and
// downwards, each cell by its own rule. A paste that a field or a cell
// would refuse is refused whole: nothing changes, and the message says why.
// A number is never made by dropping characters from what was pasted.

#include "analysis/messages.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// Where a paste lands: the sample size's field, a cell of the grid, or a
// cell of the correlation matrix (which takes any text, six characters at
// most, and judges it when the matrix is accepted).
struct PastePlace {
    bool inGrid = false;
    bool inMatrix = false;
    int row = 0;    // grid row, from 0
    int column = 0; // grid column: 1 name, 2 mean, 3 SD, 4 score
    int gridRows = 0;
    // The field's or cell's text now, and the selection that the paste
    // replaces (UTF-16 positions; a number's text is ASCII).
    std::string text;
    std::size_t selectionFrom = 0;
    std::size_t selectionTo = 0;
    // The grid's names, row by row, for the messages.
    std::vector<std::string> names;
};

struct PastedCell {
    int row = 0;
    int column = 0;
    std::string text;
    bool operator==(const PastedCell&) const = default;
};

struct PasteOutcome {
    // The texts the field or cells take (row and column are those of the
    // place for a single value); empty when the paste is refused.
    std::vector<PastedCell> cells;
    std::optional<Message> refusal;
    // Pasted, with the names' length warning: a name of six characters or more.
    std::optional<Message> warning;
    // Where the caret goes after a single value: the end of what was pasted.
    std::size_t caret = 0;
};

// `pasted` is the clipboard's plain text, UTF-8.
PasteOutcome JudgePaste(const std::string& pasted, const PastePlace& place);

// A pasted text without the blanks around it, the typographic minus
// (U+2212) a minus.
std::string TrimmedWithMinus(const std::string& pasted);

// A number's text from a pasted or dropped one, or nothing when it holds a
// character the numeric rule refuses: blanks around it go, a comma is a
// decimal point and the typographic minus (U+2212) a minus.
std::optional<std::string> PastedNumberText(const std::string& pasted);

} // namespace tarnwick
