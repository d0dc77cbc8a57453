#include "outputs/inputs_location.hpp"

#include <algorithm>

namespace tarnwick {

namespace {

// A name longer than this is cut, so that one message stays one line.
constexpr size_t kMaxNameBytes = 40;

std::string At(const std::string& file, int line)
{
    return file + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": ";
}

std::string Variable(const WorksheetRecord& worksheet, int number)
{
    std::string text = "variable " + std::to_string(number);
    if (number < 1 || number > static_cast<int>(worksheet.grid.size())) return text;
    std::string name = worksheet.grid[static_cast<size_t>(number - 1)][1];
    if (name.size() > kMaxNameBytes) {
        // The byte at the cut must start a character: with a two-byte character at bytes 39 and 40
        // the cut moves back to 39 and drops it whole.
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut; // whole UTF-8 characters
        name = name.substr(0, cut) + "...";
    }
    // Line breaks and tabs in a name would split or shift the message, so control characters
    // become blanks.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (!name.empty()) text += " \"" + name + "\"";
    return text;
}

const char* ColumnName(const WorksheetRecord& worksheet, int column)
{
    switch (column) {
    case 1: return "name";
    case 2: return "mean";
    // This pointer belongs to the worksheet's caption, so use it before the worksheet changes or
    // goes away.
    case 3: return worksheet.sdCaption.c_str();
    default: return "case's score";
    }
}

int MatrixLine(const RestoreDetails& details, int i, int k)
{
    // Lines are looked up in the lower triangle: (2, 5) and (5, 2) both read row 5, column 2. With
    // i the larger, checking it against kMaxDim bounds k too.
    if (i < k) std::swap(i, k);
    if (i < 1 || k < 1 || i > kMaxDim) return 0;
    return details.matrixLines[static_cast<size_t>(i - 1)][static_cast<size_t>(k - 1)];
}

} // namespace

std::string FieldLocation(const std::string& file, const RestoreDetails& details, int field)
{
    const int line = field >= 1 && field <= SavedInputCount ? details.fieldLines[static_cast<size_t>(field - 1)] : 0;
    return At(file, line) + (field == 1 ? "the number of covariates" : "the control sample size");
}

std::string GridCellLocation(const std::string& file, const RestoreDetails& details, const WorksheetRecord& worksheet,
                             int row, int column)
{
    int line = 0;
    if (row >= 0 && row < static_cast<int>(details.gridLines.size()) && column >= 1 && column < GridColumnCount)
        line = details.gridLines[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // Grid rows count from 0 but variables from 1, so row 2 is reported as variable 3.
    return At(file, line) + Variable(worksheet, row + 1) + ", column " + ColumnName(worksheet, column);
}

std::string CorrelationLocation(const std::string& file, const RestoreDetails& details,
                                const WorksheetRecord& worksheet, int i, int k)
{
    return At(file, MatrixLine(details, i, k)) + "the correlation of " + Variable(worksheet, std::max(i, k)) +
           " with " + Variable(worksheet, std::min(i, k));
}

std::string MatrixLocation(const std::string& file, const RestoreDetails& details, int n)
{
    const int first = MatrixLine(details, 1, 1), last = MatrixLine(details, n, n);
    // A range needs both ends known and on different lines; otherwise the file alone is named.
    const std::string lines = first > 0 && last > first
                                  ? " lines " + std::to_string(first) + " to " + std::to_string(last)
                                  : std::string();
    return file + lines + ": the correlation matrix";
}

std::string FaultLocation(const std::string& file, const RestoreDetails& details, const WorksheetRecord& worksheet)
{
    if (details.faultField > 0) {
        // The fault's line goes into a copy, so that FieldLocation can word it and the caller's
        // record stays unchanged.
        RestoreDetails at = details;
        at.fieldLines[static_cast<size_t>(details.faultField - 1)] = details.faultLine;
        return FieldLocation(file, at, details.faultField);
    }
    if (details.faultRow > 0 && details.faultRow == details.faultColumn)
        return At(file, details.faultLine) + "the diagonal value of " + Variable(worksheet, details.faultRow);
    if (details.faultRow > 0)
        return At(file, details.faultLine) + "the correlation of " + Variable(worksheet, details.faultRow) +
               " with " + Variable(worksheet, details.faultColumn);
    // A fault tied to neither a field nor a matrix cell has only its line to show.
    return file + (details.faultLine > 0 ? " line " + std::to_string(details.faultLine) : std::string());
}

} // namespace tarnwick
