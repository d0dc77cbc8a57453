// The saved-inputs restore against any bytes: the record it gives is one
// the worksheet can hold, the details agree with it, and what it restored
// saves and restores again to the same record and the same bytes.

#include "analysis/saved_inputs.hpp"
#include "fuzz_check.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace tarnwick;

namespace {

bool WholeNumber(const std::string& text, int& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

// A restored field reads back as the number it shows.
void CheckField(const std::string& text)
{
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    FUZZ_CHECK(r.ec == std::errc() && r.ptr == text.data() + text.size());
    FUZZ_CHECK(std::isfinite(value));
}

// What any restore promises: a grid of the covariates' size (or the default
// 4 rows), numbered rows, the identity's diagonal and lower half, finite
// values, and line numbers that only grow through the file.
void CheckRecord(const WorksheetRecord& r, const RestoreDetails& d, LoadOutcome outcome)
{
    const int rows = static_cast<int>(r.grid.size());
    int m = -1;
    if (outcome == LoadOutcome::Loaded) {
        FUZZ_CHECK(WholeNumber(r.fieldTexts[0], m));
        FUZZ_CHECK(m >= 0 && m <= MaxStoredCovariates);
        FUZZ_CHECK(rows == m + 2);
        FUZZ_CHECK(d.gridLinesExpected == 4 * rows && d.matrixValuesExpected == rows * (rows + 1) / 2);
        CheckField(r.fieldTexts[0]);
        CheckField(r.fieldTexts[1]);
    } else {
        FUZZ_CHECK(rows == DefaultGridRowCount || (rows >= 2 && rows <= MaxStoredCovariates + 2));
    }
    for (int i = 0; i < rows; ++i) FUZZ_CHECK(r.grid[static_cast<size_t>(i)][0] == std::to_string(i + 1));
    for (int i = 1; i <= 20; ++i)
        for (int k = 1; k <= 20; ++k) {
            const double v = r.correlations(i, k);
            FUZZ_CHECK(std::isfinite(v));
            if (i == k) FUZZ_CHECK(v == 1);
            if (i > k || k > rows) FUZZ_CHECK(v == 0 || i == k);
        }
    FUZZ_CHECK(d.fieldsFound <= d.fieldsExpected && d.gridLinesFound <= d.gridLinesExpected &&
               d.matrixValuesFound <= d.matrixValuesExpected);
    FUZZ_CHECK(!d.empty || (d.fieldsFound == 0 && d.gridLinesFound == 0 && d.matrixValuesFound == 0));

    int last = 0;
    const auto inOrder = [&](int line) {
        if (line == 0) return;
        FUZZ_CHECK(line > last);
        last = line;
    };
    for (const int line : d.fieldLines) inOrder(line);
    for (const auto& row : d.gridLines)
        for (int c = 1; c < GridColumnCount; ++c) inOrder(row[static_cast<size_t>(c)]);
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k <= i; ++k) inOrder(d.matrixLines[static_cast<size_t>(i)][static_cast<size_t>(k)]);
    // A fault is where the restore stopped, except for a count of covariates
    // that is read whole and then refused: that is on the count's line.
    if (outcome == LoadOutcome::Damaged && d.faultField == 1) FUZZ_CHECK(d.faultLine == d.fieldLines[0]);
    else if (outcome == LoadOutcome::Damaged && d.faultLine > 0) FUZZ_CHECK(d.faultLine >= last);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WorksheetRecord record;
    RestoreDetails details;
    std::string error;
    const LoadOutcome outcome = RestoreSavedInputs(bytes, "fuzz", record, error, details);
    FUZZ_CHECK(outcome != LoadOutcome::NoFile);
    FUZZ_CHECK((outcome == LoadOutcome::Damaged) == !error.empty());
    if (outcome == LoadOutcome::Damaged) FUZZ_CHECK(error == InvalidNumericInputMessage);
    CheckRecord(record, details, outcome);
    if (outcome != LoadOutcome::Loaded) return 0;

    // Accepted as the matrix dialog accepts it (the restored half mirrored),
    // saved and restored: the same fields and grid, the correlations to three
    // decimals; saved once more: the same bytes.
    const int n = static_cast<int>(record.grid.size());
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k < i; ++k) record.correlations(i, k) = record.correlations(k, i);
    std::string saved;
    if (!SavedInputsText(record, n, saved, error)) {
        FUZZ_CHECK(error.rfind("The inputs were not saved: ", 0) == 0);
        return 0;
    }
    WorksheetRecord back;
    RestoreDetails backDetails;
    FUZZ_CHECK(RestoreSavedInputs(saved, "saved", back, error, backDetails) == LoadOutcome::Loaded);
    FUZZ_CHECK(backDetails.Complete() && !backDetails.empty);
    FUZZ_CHECK(back.fieldTexts == record.fieldTexts);
    FUZZ_CHECK(back.grid == record.grid);
    for (int i = 1; i <= n; ++i)
        for (int k = i + 1; k <= n; ++k) {
            const double shown = std::round(record.correlations(i, k) * 1000) / 1000;
            FUZZ_CHECK(std::fabs(back.correlations(i, k) - shown) <= 1e-3 * (1 + std::fabs(shown)));
        }
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k < i; ++k) back.correlations(i, k) = back.correlations(k, i);
    std::string again;
    FUZZ_CHECK(SavedInputsText(back, n, again, error));
    FUZZ_CHECK(again == saved);
    return 0;
}
