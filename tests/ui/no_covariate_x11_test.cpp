// An analysis with no covariate on a real X server with a window manager, as
// a person types it: 0 covariates gives the tasks' two rows and a matrix of
// one correlation, and the report is the tool's line for line; Import
// Controls with "(none)" for every covariate computes that correlation from
// the controls' scores; the calibrated prior refuses N = 3 and runs N = 4.

#include "modal_steps.hpp"
#include "tool_report.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;

namespace {

const std::string kExamples = TARNWICK_EXAMPLES_DIR;

bool IsImportDialog(QWidget* w)
{
    return w->objectName() == "dlgImportControls";
}

// The names of the matrix dialog's cells, in their order on the surface.
QStringList CellNames(QWidget* dialog)
{
    QStringList names;
    for (const QLineEdit* cell : dialog->findChildren<QLineEdit*>())
        if (cell->objectName().startsWith("mat")) names << cell->objectName();
    names.sort();
    return names;
}

class NoCovariateX11Test : public WorksheetX11Test {
protected:
    // Continue from its accelerator, the matrix dialog answered by `matrix`'s
    // steps; returns once the run's report is in the viewer.
    testing::AssertionResult RunWithMatrix(const ModalSteps::Step& matrix, size_t figures = 1)
    {
        if (testing::AssertionResult focused = WaitForXFocus(sheet_.get()); !focused) return focused;
        ModalSteps steps(IsMatrixDialog, matrix);
        if (!XKeys({"alt+c"})) return testing::AssertionFailure() << "xdotool failed";
        if (!WaitUntil([&] { return viewer_->Figures().size() == figures; }, 120000))
            return testing::AssertionFailure() << "no report after 120000 ms";
        return testing::AssertionSuccess();
    }
    QStringList Row(int row) const { return {Cell(row, 1), Cell(row, 2), Cell(row, 3), Cell(row, 4)}; }
};

// 0 typed in the number of covariates leaves Y1's and Y2's rows; the
// worksheet typed through them, the matrix asks for one correlation, Tab
// goes from it to Continue, and the report is the tool's on the same inputs,
// which are saved as the no-covariate fixture and come back at the next
// start; with each task tested the report is the tool's --dissociation.
TEST_F(NoCovariateX11Test, TypedWorksheetGivesTheToolsReport)
{
    Field(1)->clear();
    Field(2)->clear();
    Field(1)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(1)->hasFocus(); }));
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(XType("0"));
    ASSERT_TRUE(WaitFor([this] { return Grid()->rowCount(); }, 2));
    EXPECT_EQ(Grid()->height(), 2 * 20 + 2 * Grid()->frameWidth());
    ASSERT_TRUE(XType("\t20\t\t100\t15\t70\t\t50\t10\t55\t"));
    ASSERT_TRUE(WaitFor([this] { return FocusName(); }, std::string("cmdImportControls")));
    EXPECT_EQ(Row(0), (QStringList{"Y1", "100", "15", "70"}));
    EXPECT_EQ(Row(1), (QStringList{"Y2", "50", "10", "55"}));

    QStringList cells, rowNames;
    std::string afterTab;
    ASSERT_TRUE(RunWithMatrix([&](QWidget* w, int step) -> std::optional<QStringList> {
        if (step == 0) {
            if (!w->findChild<QLineEdit*>("mat1x2")->hasFocus()) return std::nullopt;
            cells = CellNames(w);
            for (const char* name : {"lblRowName1", "lblRowName2"}) rowNames << w->findChild<QLabel*>(name)->text();
            return TypeStep("0.6");
        }
        if (step == 1) return KeyStep({"Tab"});
        if (step == 2) {
            QWidget* focus = w->focusWidget();
            if (!focus || focus->objectName() == "mat1x2") return std::nullopt;
            afterTab = focus->objectName().toStdString();
            return KeyStep({"Return"});
        }
        return std::nullopt;
    }));
    EXPECT_EQ(cells, (QStringList{"mat1x1", "mat1x2", "mat2x2"}));
    EXPECT_EQ(rowNames, (QStringList{"Y1", "Y2"}));
    EXPECT_EQ(afterTab, "CloseBtn");
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();

    EXPECT_EQ(FileLines(SavedInputsPath()), FileLines(FixturePath("no_covariate.txt")));
    EXPECT_EQ(viewer_->Lines(), ToolReport(SavedInputsPath(), {}));
    ASSERT_EQ(viewer_->Figures().size(), 1u);
    EXPECT_EQ(viewer_->Figures()[0].names, (std::vector<std::string>{"Y1", "Y2"}));

    // The program started again shows the same two rows and correlation.
    viewer_->hide();
    ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    EXPECT_EQ(Field(1)->text(), "0");
    EXPECT_EQ(Field(2)->text(), "20");
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{"Y1", "100", "15", "70"}));
    EXPECT_EQ(Row(1), (QStringList{"Y2", "50", "10", "55"}));
    EXPECT_TRUE(sheet_->CorrelationsKnown());
    EXPECT_EQ(sheet_->Correlations()(1, 2), 0.6);

    // Each task tested, by the box's accelerator: the tool's --dissociation
    // report, each task's test the modified t test's.
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"alt+t"}));
    ASSERT_TRUE(WaitFor([this] { return Find<QCheckBox>("chkEachTask")->isChecked(); }, true));
    ASSERT_TRUE(RunWithMatrix([](QWidget*, int step) -> std::optional<QStringList> {
        if (step == 0) return KeyStep({"Return"});
        return std::nullopt;
    }, 2));
    // The viewer's last report, after the line that parts it from the first.
    const std::vector<std::string> tool = ToolReport(SavedInputsPath(), {"--dissociation"});
    const ReportLines all = viewer_->Lines();
    ASSERT_GT(all.size(), tool.size());
    EXPECT_EQ(ReportLines(all.end() - static_cast<long>(tool.size()), all.end()), tool);
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
}

// Import Controls with "(none)" chosen from the keyboard for both covariates
// the file offers: m = 0, the tasks' rows, and the correlation of the two
// columns, which the matrix shows and keeps; with the case's scores typed
// the report is the tool's on the same file with no --covariate.
TEST_F(NoCovariateX11Test, ImportWithNoCovariateColumnGivesTheToolsReport)
{
    const std::filesystem::path file = dir_ / "controls.csv";
    std::filesystem::copy_file(kExamples + "/controls.csv", file);
    sheet_->chooseControlsFile = [file](QWidget*) { return QString::fromStdString(file.string()); };
    MessageBoxAnswerer answerer;
    QStringList offered, chosen;
    {
        ModalSteps columns(IsImportDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
            const auto texts = [w] {
                QStringList t;
                for (const char* name : {"cboY1", "cboY2", "cboCovariate1", "cboCovariate2", "cboCovariate3"})
                    t << w->findChild<QComboBox*>(name)->currentText();
                return t;
            };
            if (step == 0) {
                offered = texts();
                return KeyStep({"alt+1", "Home", "alt+2", "Home"});
            }
            if (step == 1) {
                // Once the last key's choice is in.
                chosen = texts();
                if (w->findChild<QComboBox*>("cboCovariate2")->currentIndex() != 0) return std::nullopt;
                return KeyStep({"Return"});
            }
            return std::nullopt;
        });
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"alt+i"}));
        ASSERT_TRUE(WaitUntil([&] { return columns.done == 2 && !QApplication::activeModalWidget() && answerer.Idle(); }))
            << chosen.join(", ").toStdString();
    }
    EXPECT_EQ(offered, (QStringList{"recall", "naming", "age", "education", "(none)"}));
    EXPECT_EQ(chosen, (QStringList{"recall", "naming", "(none)", "(none)", "(none)"}));
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("left out"), std::string::npos) << answerer.texts[0];
    EXPECT_EQ(Field(1)->text(), "0");
    EXPECT_EQ(Field(2)->text(), "29");
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ((QStringList{Cell(0, 1), Cell(1, 1)}), (QStringList{"recall", "naming"}));
    const double r = sheet_->Correlations()(1, 2);
    EXPECT_GT(std::abs(r), 0);
    EXPECT_LT(std::abs(r), 1);

    // Ready for the case's first score.
    ASSERT_TRUE(WaitFor([this] { return EditedCell(); }, std::make_pair(0, 4)));
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XType("12\t\t\t\t44"));
    QString shown;
    ASSERT_TRUE(RunWithMatrix([&](QWidget* w, int step) -> std::optional<QStringList> {
        if (step != 0) return std::nullopt;
        shown = w->findChild<QLineEdit*>("mat1x2")->text();
        return KeyStep({"Return"});
    }));
    EXPECT_EQ(shown, QString::number(r, 'f', 3));
    EXPECT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(sheet_->Correlations()(1, 2), r);
    EXPECT_EQ(viewer_->Lines(),
              ToolLines({"--controls", "controls.csv", "--y1", "recall", "--y2", "naming", "--case", "12,44"},
                        QString::fromStdString(dir_.string())));
}

// The calibrated prior with no covariate: N = 3 is refused with the sample
// size's message and the focus in its field; 4 typed there runs, and the
// report is the tool's.
TEST_F(NoCovariateX11Test, CalibratedPriorRefusesThreeControlsAndRunsFour)
{
    ASSERT_NO_FATAL_FAILURE(StartFromFixture("no_covariate.txt", {{1, "3"}}));
    ASSERT_EQ(Grid()->rowCount(), 2);
    {
        MessageBoxAnswerer answerer;
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"alt+c"}));
        ASSERT_TRUE(WaitForAnswers(answerer, {"INPUT ERROR\n(  Sample size (N) of control sample:  3.000  )\n"
                                              "The value for sample size must be an integer greater than 3."}));
        EXPECT_TRUE(WaitFor([this] { return FocusName(); }, std::string("txtInput2")));
    }
    EXPECT_TRUE(viewer_->Lines().empty());
    EXPECT_EQ(FileLines(SavedInputsPath())[1], "3");

    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"ctrl+a"}));
    ASSERT_TRUE(XType("4"));
    ASSERT_TRUE(WaitFor([this] { return Field(2)->text(); }, QString("4")));
    ASSERT_TRUE(RunWithMatrix([](QWidget*, int step) -> std::optional<QStringList> {
        if (step == 0) return KeyStep({"Return"});
        return std::nullopt;
    }));
    const ReportLines report = viewer_->Lines();
    EXPECT_EQ(std::count(report.begin(), report.end(), " Sample size (N) of control sample= 4"), 1);
    EXPECT_EQ(report, ToolReport(SavedInputsPath(), {}));
}

} // namespace
