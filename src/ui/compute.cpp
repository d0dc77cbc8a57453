// The Compute command: validation, the matrix dialog, storing the inputs,
// the run and the report.

#include "ui/worksheet.hpp"

#include "analysis/report.hpp"
#include "analysis/request.hpp"
#include "analysis/worksheet_captions.hpp"
#include "frontend/message_port.hpp"
#include "ui/Metrics_Papers.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/analysis_runner.hpp"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTableWidget>

#include <memory>
#include <optional>

namespace tarnwick {

void TfrmTemplate::FocusFailedInput(FocusTarget focus, int column, int row)
{
    // Kept for the worksheet's re-activation once the message box has gone.
    pendingFocus_ = focus;
    pendingColumn_ = column;
    pendingRow_ = row;
    pendingFocusUntil_ = QDateTime::currentMSecsSinceEpoch() + 1000;
    switch (focus) {
    case FocusTarget::Field1: fields_[0]->setFocus(); break;
    case FocusTarget::Field2: fields_[1]->setFocus(); break;
    case FocusTarget::GridCell:
        grdData_->setCurrentCell(row, column);
        grdData_->setFocus();
        break;
    case FocusTarget::None: break;
    }
}

void TfrmTemplate::ShowWorksheetAgain()
{
    show();
    raise();
    activateWindow();
}

void TfrmTemplate::cmdComputeClick()
{
    if (computing_) return;
    computing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{computing_};

    // The button takes the focus as a click gives it: the field or cell being
    // edited is left (and a cell's editor hands its text to the grid).
    cmdCompute_->setFocus();
    if (QWidget* focus = QApplication::focusWidget(); focus && grdData_->isAncestorOf(focus)) focus->clearFocus();

    WorksheetRecord record = ToRecord();
    ValidationOutcome valid = ValidateInputs(record);
    if (valid.passed && grdData_->rowCount() != valid.m + 2) {
        // A number of covariates that the grid did not follow (typed as 3.0,
        // say): the grid takes its rows now and is checked again.
        SetGridRowCount(valid.m + 2);
        SizeGrid();
        record = ToRecord();
        valid = ValidateInputs(record);
    }
    if (!valid.passed) {
        ShowMessage(*valid.refusal);
        FocusFailedInput(valid.focus, valid.column, valid.row);
        return;
    }
    const int m = valid.m, N = valid.N;

    // A matrix the run refuses as not positive definite sends the user back
    // to it, as typed: the fault is there.
    std::optional<AnalysisResults> results;
    AnalysisRequest request;
    ReportLines engineLines;
    for (bool again = true; again;) {
        again = false;
        auto buffer = std::make_unique<tMatrixBuffer>();
        for (int i = 1; i <= m + 2; ++i)
            for (int j = 1; j <= m + 2; ++j)
                buffer->at(i, j) = correlationsKnown_ ? correlations_(i, j) : (i == j ? 1.0 : 0.0);
        hide();
        const bool accepted =
            ShowMatrixDialog(*buffer, m + 2, m + 2, "Matrix Entry", "", "", this, true, [&record, m] {
                QStringList names; // the grid's name column, variable by variable
                for (int r = 0; r < m + 2 && r < static_cast<int>(record.grid.size()); ++r)
                    names << QString::fromStdString(record.grid[r][1]);
                return names;
            }());
        if (!accepted) {
            ShowWorksheetAgain();
            return;
        }
        for (int i = 1; i <= m + 2; ++i)
            for (int j = 1; j <= m + 2; ++j) correlations_(i, j) = buffer->at(i, j);
        // The next matrix of this session opens on this one, not the identity.
        correlationsKnown_ = true;

        if (!SaveCurrentData()) {
            ShowWorksheetAgain();
            return;
        }

        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowWorksheetAgain();
        QApplication::processEvents();

        // The validated texts, with the matrix just accepted: the raw-data line
        // stands only while the correlations are still those imported.
        record.correlations = correlations_;
        record.controlsSource.clear();
        KeepImportedValues(record, imported_);
        request = AssembleRequest(record, m, N);
        engineLines.clear();
        AnalysisOutcome outcome = RunAnalysisInBackground(request, engineLines, this, progressDialogDelay);
        QApplication::restoreOverrideCursor();
        results = std::move(outcome.results);
        again = outcome.refusal == AnalysisRefusal::NotPositiveDefinite;
    }
    if (!results) {
        ShowWorksheetAgain();
        fields_[0]->setFocus();
        return;
    }

    viewer_->show();
    hide();
    viewer_->setWindowTitle(QString(ResultsViewerTitlePrefix) + ProgramTitle);
    ReportLines lines = viewer_->Lines();
    const size_t before = lines.size();
    lines.insert(lines.end(), engineLines.begin(), engineLines.end());
    WriteReport(request, *results, record, lines);
    viewer_->AppendLines(ReportLines(lines.begin() + static_cast<long>(before), lines.end()));
    std::vector<std::string> names;
    for (const auto& row : record.grid) names.push_back(row[1]);
    viewer_->AddFigure(MakeCaseFigureData(request, *results, names));
}

} // namespace tarnwick
