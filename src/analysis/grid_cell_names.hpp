#pragma once
// How the grid's columns and cells are named to the user: in the column
// headings, in an announced cell's name, and in messages about a cell.

#include <string>

namespace tarnwick {

// The heading of grid column 1 to 4: "Name", "Mean", "SD", "Score".
const char* GridColumnCaption(int column);

// A cell as a screen reader or a message names it: "Mean of recall", or
// "Mean of row 2" while the row has no name. `row` counts from 0.
std::string GridCellName(int row, int column, const std::string& variableName);

} // namespace tarnwick
