// The worksheet's saved inputs: restored at the start, saved before a run,
// removed by Clear Data; and the worksheet read into a record.

#include "ui/worksheet.hpp"

#include "analysis/imported_cell_text.hpp"
#include "analysis/prior.hpp"
#include "analysis/saved_inputs.hpp"
#include "analysis/summary_worksheet.hpp"
#include "frontend/message_port.hpp"
#include "ui/task_choices.hpp"
#include "ui/worksheet_internals.hpp"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <filesystem>

namespace tarnwick {

using namespace worksheet_internals;

void TfrmTemplate::ApplyRecord(const WorksheetRecord& record)
{
    for (int i = 0; i < SavedInputCount; ++i) fields_[i]->setText(QStr(record.fieldTexts[i]));
    SetGridRowCount(static_cast<int>(record.grid.size()));
    for (int r = 0; r < static_cast<int>(record.grid.size()); ++r)
        for (int c = 1; c < GridColumnCount; ++c)
            grdData_->item(r, c)->setText(QStr(record.grid[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    correlations_ = record.correlations;
    // Values restored at full precision are shown as after an import, the
    // decimals that fit a cell, and stay exact while their cells are left as
    // shown.
    imported_ = {};
    for (const auto& [cell, value] : record.exactCells) {
        const std::string text = ExactValueCellText(value);
        grdData_->item(cell.first, cell.second)->setText(QStr(text));
        imported_.cells[cell] = {text, value};
    }
}

// A file that could be read but holds something else than the inputs is set
// aside, so that the next start does not stop at it again and nothing of it is
// lost; the message names both files.
std::string TfrmTemplate::DamagedFileMessage(const std::string& error) const
{
    const std::string path = Std(savedInputsPath_);
    if (error.rfind(InvalidNumericInputMessage, 0) != 0) return error;
    std::string message = error + " in the saved inputs file \"" + path + "\".";
    const std::string kept = path + ".damaged";
    std::error_code ec;
    std::filesystem::rename(path, kept, ec);
    if (!ec) message += " The file has been kept as \"" + kept + "\"; the worksheet shows what could be read from it.";
    return message;
}

void TfrmTemplate::LoadPreviousData()
{
    WorksheetRecord record;
    std::string error;
    const LoadOutcome outcome = tarnwick::LoadPreviousData(Std(savedInputsPath_), record, error);
    correlationsKnown_ = outcome == LoadOutcome::Loaded;
    ApplyRecord(record);
    SizeGrid();
    if (outcome == LoadOutcome::Damaged) ShowMessage(MsgType::Error, DamagedFileMessage(error));
    // The worksheet takes two of its eight fields: the number of covariates
    // and the sample size.
    for (int k = 0; k < 8; ++k) {
        fields_[k]->setVisible(k < SavedInputCount);
        labels_[k]->setVisible(k < SavedInputCount);
    }
}

bool TfrmTemplate::SaveCurrentData()
{
    std::string error;
    // The matrix has a row and a column for each of the grid's variables.
    if (tarnwick::SaveCurrentData(Std(savedInputsPath_), ToRecord(), grdData_->rowCount(), error)) return true;
    ShowMessage(MsgType::Error, error);
    return false;
}

WorksheetRecord TfrmTemplate::ToRecord() const
{
    WorksheetRecord r;
    r.thesisCitation = thesisCitation_;
    for (int i = 0; i < 8; ++i) {
        r.fieldTexts[i] = Std(fields_[i]->text());
        r.fieldVisible[i] = !fields_[i]->isHidden();
        r.labelCaptions[i] = Std(labels_[i]->text());
    }
    r.grid.resize(static_cast<size_t>(grdData_->rowCount()));
    for (int row = 0; row < grdData_->rowCount(); ++row)
        for (int c = 0; c < GridColumnCount; ++c) {
            const QTableWidgetItem* item = grdData_->item(row, c);
            r.grid[static_cast<size_t>(row)][static_cast<size_t>(c)] = item ? Std(item->text()) : std::string();
        }
    r.itemsCaption = Std(lblItems_->text().isEmpty() ? QString(ItemsCaption) : lblItems_->text());
    r.sdCaption = Std(lblCols_[2]->text().isEmpty() ? QString(SdColumnCaption) : lblCols_[2]->text());
    r.commentsCaption = Std(lblComments_->text());
    QStringList notes = memoComments_->toPlainText().split('\n');
    if (!notes.isEmpty() && notes.back().isEmpty()) notes.removeLast(); // a final line end opens no line
    for (const QString& line : notes) r.notes.push_back(Std(line));
    r.prior = CheckedRule(PriorRules(), priorItems_).kind;
    r.limit = CheckedRule(LimitRules(), limitItems_).kind;
    r.tasks = taskChoices_->Choices();
    r.correlations = correlations_;
    KeepImportedValues(r, imported_);
    return r;
}

void TfrmTemplate::btnclearDataClick()
{
    // A cell being typed in keeps the focus when the accelerator presses the
    // button: its editor is closed first, or it would write its text back
    // into the cleared grid when the focus moves on.
    if (QWidget* focus = QApplication::focusWidget(); focus && grdData_->isAncestorOf(focus)) focus->clearFocus();
    for (QLineEdit* f : fields_) f->clear();
    memoComments_->clear();
    if (QFile::exists(savedInputsPath_)) QFile::remove(savedInputsPath_);
    correlations_ = tStoredMatrix::Identity();
    imported_ = {};
    // Rows beyond the grid's count are cleared too, for when it grows.
    ResetKeptRows();
    for (int r = 0; r < grdData_->rowCount(); ++r)
        for (int c = 1; c < GridColumnCount; ++c)
            grdData_->item(r, c)->setText(keptRows_[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    SizeGrid();
    fields_[0]->setFocus();
}

} // namespace tarnwick
