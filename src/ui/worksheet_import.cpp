// Import Controls: the worksheet filled from the controls' raw scores in a
// CSV file.

#include "ui/worksheet.hpp"

#include "analysis/import_texts.hpp"
#include "analysis/prior.hpp"
#include "analysis/summary_worksheet.hpp"
#include "frontend/message_port.hpp"
#include "ui/import_controls.hpp"
#include "ui/worksheet_internals.hpp"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace tarnwick {

using namespace worksheet_internals;

void TfrmTemplate::cmdImportControlsClick()
{
    const QString path = chooseControlsFile(this);
    if (!path.isEmpty()) ImportControlsFrom(path);
}

bool TfrmTemplate::ImportControlsFrom(const QString& path)
{
    const std::string shownPath = Std(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const Message unreadable = ScoresFileUnreadableMessage(shownPath, Std(file.errorString()));
        ShowMessage(unreadable);
        return false;
    }
    if (file.size() > kMaxScoresFileBytes) {
        const Message tooLarge = ScoresFileTooLargeMessage(shownPath);
        ShowMessage(tooLarge);
        return false;
    }
    const QByteArray bytes = file.readAll();
    CsvError error;
    const auto table = ParseCsv(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
    if (!table) {
        const Message notCsv = NotCsvMessage(shownPath, error);
        ShowMessage(notCsv);
        return false;
    }
    const QString fileName = QFileInfo(path).fileName();
    const auto columns = ChooseControlColumns(this, *table, fileName);
    if (!columns) return false;
    const PriorKind prior = CheckedRule(PriorRules(), priorItems_).kind;
    const SummaryOutcome outcome = SummarizeControls(*table, Std(fileName), *columns, prior);
    if (!outcome.summary) {
        ShowMessage(MsgType::Error, outcome.error);
        return false;
    }
    const ControlSummary& s = *outcome.summary;
    const int k = static_cast<int>(s.names.size());
    // The case's scores were typed for the variables the grid names: for
    // other variables they would be analysed against the wrong controls.
    // The Score column of rows beyond the grid's count is the worksheet's own.
    const bool scoresStand = GridNamesVariables(ToRecord(), s.names);
    if (!scoresStand) ClearCaseScores();
    WorksheetRecord placed;
    PlaceControlSummary(s, placed);
    fields_[0]->setText(QStr(placed.fieldTexts[0]));
    fields_[1]->setText(QStr(placed.fieldTexts[1]));
    SetGridRowCount(k);
    SizeGrid();
    for (int v = 0; v < k; ++v) grdData_->item(v, 1)->setText(QStr(placed.grid[static_cast<size_t>(v)][1]));
    // Scores that stand keep the exact values behind their shown texts.
    ImportedValues kept;
    if (scoresStand)
        for (const auto& [cell, value] : imported_.cells)
            if (cell.second == kScoreColumn) kept.cells[cell] = value;
    imported_ = std::move(kept);
    for (const auto& [cell, value] : placed.exactCells) {
        const std::string& text = placed.grid[static_cast<size_t>(cell.first)][static_cast<size_t>(cell.second)];
        grdData_->item(cell.first, cell.second)->setText(QStr(text));
        imported_.cells[cell] = {text, value};
    }
    correlations_ = placed.correlations;
    imported_.correlations = correlations_;
    imported_.source = placed.controlsSource;
    // The matrix dialog starts from these correlations.
    correlationsKnown_ = true;
    for (const std::string& warning : outcome.warnings) ShowMessage(MsgType::Information, warning);
    SetCurrentCell(4, 0);
    grdData_->setFocus();
    return true;
}

void TfrmTemplate::ClearCaseScores()
{
    for (int r = 0; r < grdData_->rowCount(); ++r) grdData_->item(r, kScoreColumn)->setText(QString());
    for (auto& row : keptRows_) row[kScoreColumn].clear();
}

} // namespace tarnwick
