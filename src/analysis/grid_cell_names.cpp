/*
 * Words a grid cell's name from its column's heading and its variable's name, or its row number
 * where there is no name.
 */
#include "analysis/grid_cell_names.hpp"

#include "analysis/settings.hpp"

namespace tarnwick {

const char* GridColumnCaption(int column)
{
    switch (column) {
    case 1: return "Name";
    case 2: return "Mean";
    case 3: return SdColumnCaption;
    case 4: return "Score";
    default: return "";
    }
}

std::string GridCellName(int row, int column, const std::string& variableName)
{
    // An empty name and one of spaces alone both count as unnamed.
    const bool unnamed = variableName.find_first_not_of(' ') == std::string::npos;
    const std::string of = unnamed ? "row " + std::to_string(row + 1) : variableName;
    return std::string(GridColumnCaption(column)) + " of " + of;
}

} // namespace tarnwick
