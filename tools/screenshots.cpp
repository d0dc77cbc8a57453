// Grabs the three windows to PNG files for a look by eye: the worksheet
// filled with a five-covariate example, the matrix dialog for five
// covariates, and the results viewer with the example's report.
//
//   tarnwick-screenshots OUTPUT_FOLDER

#include "analysis/report.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "message_recorder.hpp"
#include "ui/Metrics_Papers.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/worksheet.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

using namespace tarnwick;

namespace {

// Fills the worksheet from these constants, saves its picture, then opens the matrix dialog on the
// same correlations and saves that while it is up. The worksheet is then read back into a record,
// which is validated, analysed and reported into the viewer for the last picture. The exit code is
// 2 without a folder argument and 1 when validation, the analysis or a save fails.
const char* const kRows[7][4] = {{"Y1", "30", "6", "40"},  {"Y2", "30", "6", "31"},   {"Cov 1", "10", "2", "10"},
                                 {"Cov 2", "12", "3", "13"}, {"Cov 3", "0", "1", "0"}, {"Cov 4", "5", "1", "5"},
                                 {"Cov 5", "7", "2", "6"}};
// Only the lower triangle is given; the entries left out are zero and are not read.
const double kLower[7][7] = {{1}, {.7, 1}, {.3, .2, 1}, {.2, .3, .1, 1}, {.1, .1, .15, .2, 1},
                             {.25, .2, .05, .05, .05, 1}, {.15, .1, .1, .1, .1, .1, 1}};

bool Save(QWidget* w, const QString& path)
{
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarnwick-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    MessageRecorder messages; // no message boxes on this road

    // The viewer is declared first because the worksheet takes its address, and locals are
    // destroyed in reverse order.
    TfrmTemplateResults viewer;
    TfrmTemplate worksheet(QDir(out).filePath("Tarnwick.txt"), &viewer);
    worksheet.show();
    worksheet.findChild<QLineEdit*>("txtInput1")->setText("5");
    worksheet.findChild<QLineEdit*>("txtInput2")->setText("25");
    auto* grid = worksheet.findChild<QTableWidget*>("grdData");
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c) grid->item(r, c + 1)->setText(kRows[r][c]);
    tStoredMatrix correlations = tStoredMatrix::Identity();
    // The matrix counts from 1 and kLower from 0, and each value is written to both sides:
    // kLower[2][0], .3, goes to (3,1) and (1,3).
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= i; ++j) correlations(i, j) = correlations(j, i) = kLower[i - 1][j - 1];
    worksheet.SetCorrelations(correlations);
    QApplication::processEvents();
    bool ok = Save(&worksheet, QDir(out).filePath("worksheet.png"));

    // The matrix dialog, seeded as the Compute command seeds it.
    tMatrixBuffer buffer;
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r <= 7; ++r) buffer.at(c, r) = correlations(c, r);
    // The timer is set before the dialog opens so that it can fire while the modal dialog is
    // running; the click on ReturnBtn comes after the picture is taken.
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        // Save stands before the && so that an earlier failure does not skip this picture.
        ok = Save(dialog, QDir(out).filePath("matrix_dialog.png")) && ok;
        dialog->findChild<QPushButton*>("ReturnBtn")->click();
    });
    ShowMatrixDialog(buffer, 7, 7, "Matrix Entry", "", "", &worksheet, true);

    // The viewer with the example's report.
    const WorksheetRecord record = worksheet.ToRecord();
    const ValidationOutcome valid = ValidateInputs(record);
    // Leaving here keeps the pictures already written but makes none of the viewer.
    if (!valid.passed) return 1;
    const AnalysisRequest request = AssembleRequest(record, valid.m, valid.N);
    ReportLines memo;
    const auto results = RunAnalysis(request, memo);
    if (!results) return 1;
    ReportLines report;
    WriteReport(request, *results, record, report);
    viewer.setWindowTitle(QString("Results viewer: ") + ProgramTitle);
    viewer.AppendLines(report);
    viewer.show();
    QApplication::processEvents();
    ok = Save(&viewer, QDir(out).filePath("viewer.png")) && ok;
    return ok ? 0 : 1;
}
