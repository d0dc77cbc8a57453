/*
 * Supplies the labels, starting choices and error messages for picking which columns of a scores
 * table become Y1, Y2 and the covariates. The starting choices come from the column suggestion,
 * turned from header names into column indexes. Their order is that of the choice labels: 0 is Y1,
 * 1 is Y2, and 2 is covariate 1.
 */
#include "analysis/import_texts.hpp"

#include "analysis/column_suggestion.hpp"

namespace tarnwick {

namespace {

// The name must match exactly; where headers repeat, the first such column is taken, and -1 means
// no match.
int HeaderIndex(const CsvTable& table, const std::string& name)
{
    for (size_t i = 0; i < table.header.size(); ++i)
        if (table.header[i] == name) return static_cast<int>(i);
    return -1;
}

} // namespace

std::string ImportIntro(const std::string& fileName, size_t rows)
{
    return "Columns of " + fileName + " for each variable (" + std::to_string(rows) + " rows):";
}

std::string ImportChoiceLabel(int k)
{
    if (k == 0) return "&First task (Y1):";
    if (k == 1) return "&Second task (Y2):";
    // Mnemonics of their own: the covariates take the digits.
    return "Covariate &" + std::to_string(k - 1) + ":";
}

std::vector<int> ImportPresets(const CsvTable& table)
{
    const ControlColumns suggested = SuggestControlColumns(table, kMaxCovariates);
    int y1 = HeaderIndex(table, suggested.y1);
    int y2 = HeaderIndex(table, suggested.y2);
    // A task without a suggested column takes column 0, or 1 if the other task holds 0. With
    // neither suggested, Y1 gets 0 and then Y2 gets 1.
    if (y1 < 0) y1 = y2 == 0 ? 1 : 0;
    if (y2 < 0) y2 = y1 == 0 ? 1 : 0;
    std::vector<int> presets = {y1, y2};
    // Filled up with -1, so the list has 2 + kMaxCovariates entries however few covariates are
    // suggested.
    for (size_t i = 0; i < static_cast<size_t>(kMaxCovariates); ++i)
        presets.push_back(i < suggested.covariates.size() ? HeaderIndex(table, suggested.covariates[i]) : -1);
    return presets;
}

Message ScoresFileUnreadableMessage(const std::string& shownPath, const std::string& reason)
{
    return {MsgType::Error, "Could not read \"" + shownPath + "\": " + reason + "."};
}

Message ScoresFileTooLargeMessage(const std::string& shownPath, ScoresFileKind kind)
{
    const char* whose = kind == ScoresFileKind::Cases ? "cases'" : "controls'";
    return {MsgType::Error, "\"" + shownPath + "\" is too large for a file of " + whose + " scores."};
}

Message NotCsvMessage(const std::string& shownPath, const CsvError& error)
{
    if (error.notText)
        return {MsgType::Error, "\"" + shownPath + "\" is not a table of scores: it is not a text file (" +
                                    error.reason +
                                    "). Save the table from the spreadsheet as CSV or as tab-separated text."};
    return {MsgType::Error, "Could not read \"" + shownPath + "\" as CSV: " + error.reason + "."};
}

} // namespace tarnwick
