/*
 * Checks which full-precision figures and which source note stay with a worksheet after an import.
 * A fixture pairs six cells' shortened texts with their exact values; a case edits the record,
 * then KeepImportedValues decides what still holds, and the test counts the exact cells and looks
 * for the source.
 */
#include "analysis/imported_values.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Three variables imported: means and SDs shown with fewer decimals than known.
struct Imported {
    WorksheetRecord record = WorksheetRecord::Empty(3);
    ImportedValues values;
    Imported()
    {
        values.source = "Control sample from raw data: c.csv, 29 rows used";
        values.correlations(1, 2) = values.correlations(2, 1) = 0.61234;
        for (int row = 0; row < 3; ++row)
            for (int column = 2; column <= 3; ++column) {
                // Row 2, column 3 gives 23.333... with the text "23.333", so the text alone cannot
                // give the value back.
                const double value = 10 * row + column + 1.0 / 3;
                const std::string text = std::to_string(10 * row + column) + ".333";
                values.cells[{row, column}] = {text, value};
                record.grid[row][column] = text;
            }
        record.correlations = values.correlations;
    }
};

} // namespace

TEST(ImportedValues, StandWhileTheirTextsAndTheCorrelationsAreAsImported)
{
    const struct {
        const char* label;
        void (*edit)(WorksheetRecord&);
        size_t exactCells;
        bool source;
        // When set, a seventh exact value is added in column 4, outside the mean and SD columns.
        bool exactScore = false;
    } cases[] = {
        {"as imported", [](WorksheetRecord&) {}, 6, true},
        {"a mean retyped", [](WorksheetRecord& r) { r.grid[1][2] = "12.34"; }, 5, false},
        {"a correlation changed", [](WorksheetRecord& r) { r.correlations(1, 2) = 0.612; }, 6, false},
        {"a score typed", [](WorksheetRecord& r) { r.grid[0][4] = "20"; }, 6, true},
        {"a row more", [](WorksheetRecord& r) { r.ResizeGrid(4); }, 6, false},
        {"a row fewer", [](WorksheetRecord& r) { r.ResizeGrid(2); }, 4, false},
        // An exact score kept through the import is no part of the controls' summary.
        {"an exact score kept", [](WorksheetRecord&) {}, 7, true, true},
        {"an exact score retyped", [](WorksheetRecord& r) { r.grid[1][4] = "12.3"; }, 6, true, true},
    };
    for (const auto& c : cases) {
        Imported imported;
        if (c.exactScore) {
            imported.values.cells[{1, 4}] = {"12.346", 12.34567};
            imported.record.grid[1][4] = "12.346";
        }
        // The edit must come before KeepImportedValues, which compares the edited texts with the
        // imported ones: "12.34" no longer matches "12.333", so that cell drops out and five
        // remain.
        c.edit(imported.record);
        KeepImportedValues(imported.record, imported.values);
        EXPECT_EQ(imported.record.exactCells.size(), c.exactCells) << c.label;
        EXPECT_EQ(!imported.record.controlsSource.empty(), c.source) << c.label;
    }
    Imported imported;
    KeepImportedValues(imported.record, imported.values);
    // Exact equality shows that the stored value is the imported double, not 23.333 read back from
    // the text.
    EXPECT_EQ((imported.record.exactCells.at({2, 3})), 23 + 1.0 / 3);
}
