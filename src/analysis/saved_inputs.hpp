#pragma once
// The saved-inputs file: the worksheet's last inputs kept between runs, as
// plain text, one value per line, each line ended by CR LF. With m covariates
// and n = m + 2 variables (Y1, Y2, covariate 1..m), in this order:
//   fields 1..SavedInputCount       the texts as typed (number of covariates,
//                                   control sample size)
//   4 lines per grid row            name, mean, SD, case's score as typed
//   n(n + 1)/2 lines                the correlations, lower triangle by rows
//                                   (row i, columns 1..i), as the cells
//                                   hold them: three decimals, or the four
//                                   of a typed 0.4567
// One covariate gives 20 lines, two give 28, five give 58.
//
// Nothing here knows about widgets: the worksheet and the command-line tool
// both hand over and receive a WorksheetRecord.

#include "analysis/messages.hpp"
#include "analysis/worksheet_record.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The text of a restore that met something other than a number where a
// number belongs (and of a number of covariates the worksheet cannot hold).
inline constexpr const char* InvalidNumericInputMessage = "Invalid numeric input";

// Writes fields 1..SavedInputCount, every row of record.grid (columns 1..4)
// and the lower triangle of record.correlations for `matrixColumns`
// variables, value (i, k) for i = 1..n, k = 1..i, as the matrix's cell holds
// it (CorrelationEntryText: "%1.3f", or the more decimals of a typed value
// such as 0.4567), always with a point as the decimal separator, whatever the
// locale; a correlation no cell's text stands for (computed from raw scores)
// as the shortest text that reads back to the same value. A record with
// exact cells (summary data computed from raw scores) keeps them at full
// precision: those cells' values are written as the shortest text that reads
// back to the same value.
//
// The file is replaced atomically: the new contents go to a temporary file in
// the same folder, which is flushed, synced and closed and then renamed over
// the old file. On any failure the temporary is removed, a previous file is
// left exactly as it was, `error` receives a plain message naming the cause
// and the result is false. Refused without touching anything: a matrix size
// outside 0..20, or a correlation that is not a finite number or whose text
// is longer than the 64 characters a restore reads (it would not read back). A line break inside a typed text would shift every later line
// of the file, so it is written as a blank. Never throws.
bool SaveCurrentData(const std::string& path, const WorksheetRecord& record, int matrixColumns,
                     std::string& error);

// The bytes SaveCurrentData writes; false, with `error` set as there, for
// the records it refuses.
bool SavedInputsText(const WorksheetRecord& record, int matrixColumns, std::string& text, std::string& error);

enum class LoadOutcome {
    NoFile,  // nothing at the path: the record is an empty worksheet of 4 rows
    Loaded,  // the file was read (a file cut short is no fault)
    Damaged, // the restore stopped at a fault; `error` says which
};

// Restores `record` from the file at `path`. The whole record is replaced:
// it starts as WorksheetRecord::Empty(DefaultGridRowCount) (empty fields,
// rows "Y1", "Y2", "Cov 1", "Cov 2", the identity matrix) and receives what
// the file holds.
//
// - Fields 1..SavedInputCount: each reads a number (blanks and line ends
//   before it are skipped; it runs to the next blank or control character,
//   at most 64 characters; at the end of the file it is 0), the rest of its
//   line is skipped, and the field's text becomes the number: a whole number
//   below 1e15 with all its digits (a typed "020" or "20.0" comes back as
//   "20", "1000000" as "1000000"), any other formatted like "%1.6g" with a
//   point, except that one whose six digits are a whole number below 1e15
//   is written out in digits ("1234567.5" comes back as "1234570"), so that
//   the text reads back as itself.
// - The grid gets m + 2 rows, m being field 1's new text as a whole number;
//   each row reads four whole lines (name, mean, SD, score); a line missing at
//   the end of the file is an empty text. Column 0 numbers the rows "1", "2"...
// - For i = 1..m+2, k = 1..i a number is read and stored at correlations(k, i),
//   row k, column i: the upper half. The diagonal is always 1 and the lower
//   half keeps the identity's zeros (the matrix dialog shows and mirrors the
//   restored half when it accepts a matrix). Numbers missing at the end are 0.
// Numbers are read with a point as the decimal separator in any locale; CR LF,
// LF and a lone CR all end a line; anything after the matrix is ignored.
//
// Damaged, with `error` = InvalidNumericInputMessage: a token where a number
// belongs that is not a finite number, or a number of covariates that is not
// a whole number from 0 to MaxStoredCovariates. Damaged with a message naming
// the cause: a file that exists but cannot be opened or read. A damaged
// restore keeps what was read before the fault and the empty worksheet's
// defaults for everything from the fault on; with a bad number of covariates
// both fields keep their restored texts (so the worksheet shows the faulty
// count), while the grid stays at 4 default rows and the matrix the identity.
// NoFile and Loaded clear `error`. Never throws.
//
// The worksheet treats only Loaded as "previous data loaded": after a damaged
// restore its correlation matrix is not the previous run's.
LoadOutcome LoadPreviousData(const std::string& path, WorksheetRecord& record, std::string& error);

// Where a restore found each value, and how much of the layout the file
// held. Line numbers count from 1; 0 means the file ended before the value.
struct RestoreDetails {
    bool empty = false; // nothing but blanks and line ends
    int fieldsExpected = SavedInputCount, fieldsFound = 0;
    int gridLinesExpected = 0, gridLinesFound = 0;     // 4 per row
    int matrixValuesExpected = 0, matrixValuesFound = 0; // the lower triangle
    std::array<int, SavedInputCount> fieldLines{};
    // [row][column] for columns 1..4 (name, mean, SD, score); column 0 unused.
    std::vector<std::array<int, GridColumnCount>> gridLines;
    // [i - 1][k - 1] for the correlation of row i, column k <= i, as in the file.
    std::array<std::array<int, kMaxDim>, kMaxDim> matrixLines{};

    // A damaged restore: the line of the faulty token, and what it stood for:
    // field 1..SavedInputCount, or the correlation of row faultRow, column
    // faultColumn (faultColumn <= faultRow). All 0 for a fault in reading.
    int faultLine = 0;
    int faultField = 0;
    int faultRow = 0, faultColumn = 0;

    bool Complete() const
    {
        return fieldsFound == fieldsExpected && gridLinesFound == gridLinesExpected &&
               matrixValuesFound == matrixValuesExpected;
    }
};

// LoadPreviousData with the details of where each value came from.
LoadOutcome LoadPreviousData(const std::string& path, WorksheetRecord& record, std::string& error,
                             RestoreDetails& details);
// The same restore from the bytes of a file; `name` stands for the file in messages.
LoadOutcome RestoreSavedInputs(std::string_view bytes, const std::string& name, WorksheetRecord& record,
                               std::string& error, RestoreDetails& details);

// Why a loaded file is no whole set of inputs: empty, or fewer leading
// numbers, grid lines or correlations than it announces; nothing when whole.
// `file` names it. Such a file fills the worksheet only in part.
std::optional<Message> IncompleteInputsMessage(const RestoreDetails& details, const std::string& file);

} // namespace tarnwick
