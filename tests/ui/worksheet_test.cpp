// The worksheet driven through its real widgets.

#include "analysis/control_summary.hpp"
#include "analysis/report.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "analysis/saved_inputs.hpp"
#include "fixture_inputs.hpp"
#include "message_recorder.hpp"
#include "ui/Metrics_Papers.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/analysis_runner.hpp"
#include "ui/worksheet.hpp"
#include "ui_helpers.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>
#include <fstream>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

// Reads the file in binary and takes one '\r' off each line itself, so CRLF files give the same
// result on every platform. A file that cannot be opened gives an empty vector.
std::vector<std::string> FileLines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Gives each test its own folder, saved-inputs path, viewer and worksheet. The windows are made by
// Start() and not by SetUp(), so a test can first write a saved file or change path_, and can call
// Start() again to act out a restart.
class WorksheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        dir_ = fs::temp_directory_path() / ("tarnwick-ui-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since a saved-inputs
        // file found here would change how the worksheet starts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "Tarnwick.txt";
    }
    void TearDown() override
    {
        // The worksheet holds a plain pointer to the viewer, so it goes first; the folder goes
        // once no window uses it.
        sheet_.reset();
        viewer_.reset();
        fs::remove_all(dir_);
    }

    void Start()
    {
        // On a second call the old worksheet must go before the viewer is replaced, or it would be
        // left pointing at a destroyed viewer.
        sheet_.reset();
        viewer_ = std::make_unique<TfrmTemplateResults>();
        sheet_ = std::make_unique<TfrmTemplate>(QString::fromStdString(path_.string()), viewer_.get());
        // Counts the request to quit, so that ExitBtn can be tested without ending the test
        // program.
        sheet_->quitApplication = [this] { ++quits_; };
        viewer_->returnToWorksheet = [this] { sheet_->show(); };
        sheet_->show();
        sheet_->activateWindow();
        // Focus checks and key events need a window that is really shown. The assertion leaves
        // only Start(), not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_.get()));
    }

    // Looks a widget up by type and object name together; the name is added to the failure so a
    // renamed widget is easy to spot.
    template <class T> T* Find(const char* name) const
    {
        T* w = sheet_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Field 1 is the number of covariates and field 2 the size N of the control sample.
    QLineEdit* Field(int i) const { return Find<QLineEdit>(i == 1 ? "txtInput1" : "txtInput2"); }
    QTableWidget* Grid() const { return Find<QTableWidget>("grdData"); }
    QString Cell(int row, int column) const { return Grid()->item(row, column)->text(); }

    // Sends real key events, so the rules applied to each key take part. setText(), used elsewhere
    // in these tests, goes round them.
    void Type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }

    // The example with one covariate, typed into the worksheet.
    void FillExample()
    {
        // The covariate count comes first because it sizes the grid: 1 covariate gives 1 + 2 = 3
        // rows, and the loop below needs items in all three.
        Field(1)->setText("1");
        Field(2)->setText("20");
        const char* values[3][4] = {{"Y1", "100", "15", "85"}, {"Y2", "50", "10", "55"}, {"Cov 1", "30", "5", "28"}};
        // The four values are name, mean, standard deviation and the case's score. They go to
        // columns 1 to 4, as column 0 holds the variable's number.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) Grid()->item(r, c + 1)->setText(values[r][c]);
    }

    // Types the example's correlations into the open matrix dialog and accepts.
    static void TypeExampleMatrix(QWidget* dialog)
    {
        // The cells are named by row and column counted from 1, and only those above the diagonal
        // are typed. It is static so that it can be handed to OnNextModal as it is.
        dialog->findChild<QLineEdit*>("mat1x2")->setText("0.600");
        dialog->findChild<QLineEdit*>("mat1x3")->setText("0.400");
        dialog->findChild<QLineEdit*>("mat2x3")->setText("0.300");
        dialog->findChild<QPushButton*>("CloseBtn")->click();
    }

    fs::path dir_, path_;
    // Declared before sheet_, so that it is also destroyed after it, should the members go without
    // TearDown().
    std::unique_ptr<TfrmTemplateResults> viewer_;
    std::unique_ptr<TfrmTemplate> sheet_;
    int quits_ = 0;
};

TEST_F(WorksheetTest, StartsEmptyWithoutASavedFile)
{
    MessageRecorder recorder;
    Start();
    EXPECT_EQ(sheet_->windowTitle().toStdString(), ProgramTitle);
    EXPECT_EQ(Field(1)->text(), "");
    EXPECT_EQ(Field(2)->text(), "");
    EXPECT_FALSE(sheet_->CorrelationsKnown());
    // With the count still empty the grid has four rows: Y1, Y2 and two covariates.
    ASSERT_EQ(Grid()->rowCount(), 4);
    const char* names[4] = {"Y1", "Y2", "Cov 1", "Cov 2"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
        EXPECT_EQ(Cell(r, 1), names[r]);
        for (int c = 2; c <= 4; ++c) EXPECT_EQ(Cell(r, c), "");
    }
    EXPECT_EQ(Find<QLabel>("Label1")->text(), "Number of covariates : ");
    EXPECT_EQ(Find<QLabel>("Label2")->text(), "Sample size (N) of control sample:");
    EXPECT_TRUE(Find<QLineEdit>("txtInput3")->isHidden());
    EXPECT_TRUE(Find<QLineEdit>("txtinput8")->isHidden());
    EXPECT_EQ(Find<QPushButton>("cmdCompute")->text(), "&Continue");
    EXPECT_EQ(Find<QPushButton>("btnclearData")->text(), "C&lear Data ");
    EXPECT_EQ(Find<QPushButton>("ExitBtn")->text(), "E&xit");
    EXPECT_EQ(Find<QPlainTextEdit>("DescripFld")->toPlainText().toStdString(), DescriptionText(false));
    EXPECT_EQ(Find<QLabel>("lblItems")->text(), "Var No.");
    EXPECT_EQ(Find<QLabel>("lblCol1")->text(), "Name");
    EXPECT_EQ(Find<QLabel>("lblCol4")->text(), "Score");
    EXPECT_TRUE(Find<QLabel>("lblCol5")->isHidden());
    EXPECT_TRUE(Find<QRadioButton>("Prior_radio_item0")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("RadioGroup1_item0")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("RadioGroup1_item1")->text(), "One-sided  lower");
    EXPECT_EQ(sheet_->size(), QSize(792, 585));
    EXPECT_TRUE(recorder.messages.empty());
    // When more covariates are entered the new rows carry the default names.
    Field(1)->setText("5");
    // Five covariates and the two tasks make 7 rows. The row index runs two ahead of the
    // covariate's number less one, so row 4 is "Cov 3".
    ASSERT_EQ(Grid()->rowCount(), 7);
    EXPECT_EQ(Cell(4, 1), "Cov 3");
    EXPECT_EQ(Cell(6, 1), "Cov 5");
}

TEST_F(WorksheetTest, KeyRulesOfTheFields)
{
    MessageRecorder recorder;
    Start();
    // The letter is refused with the one message, and the comma is taken as a decimal point:
    // "2a0,5" ends as "20.5".
    Type(Field(2), "2a0,5");
    EXPECT_EQ(Field(2)->text(), "20.5");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "INPUT ERROR\r\rEnter numeric data only.");

    recorder.messages.clear();
    Field(2)->clear();
    Type(Field(2), "1234567");
    // The seventh key is dropped and the six characters are left selected, so that the next key
    // would start the entry afresh.
    EXPECT_EQ(Field(2)->text(), "123456");
    EXPECT_EQ(Field(2)->selectedText(), "123456");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Maximum length of input is 6 characters.");

    // The number of covariates takes any key; the parser warns once.
    recorder.messages.clear();
    Type(Field(1), "x");
    EXPECT_EQ(Field(1)->text(), "x");
    // Text that is no number leaves the grid at the size it had.
    EXPECT_EQ(Grid()->rowCount(), 4);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.");

    recorder.messages.clear();
    Field(1)->clear();
    Type(Field(1), "13");
    // The count is lowered to the maximum, 12, and not refused. The grid then has 12 + 2 = 14
    // rows, although the message speaks of 12.
    EXPECT_EQ(Field(1)->text(), "12");
    EXPECT_EQ(Field(1)->selectedText(), "12");
    EXPECT_EQ(Grid()->rowCount(), 14);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Maximum size of grid is 12 rows.");
}

TEST_F(WorksheetTest, GridCellEditorRules)
{
    MessageRecorder recorder;
    Start();
    Grid()->setFocus();
    // Making a cell current opens its editor, which is why the editor can be looked up straight
    // afterwards.
    Grid()->setCurrentCell(0, 2);
    auto* editor = Grid()->findChild<QLineEdit*>("grdDataEditor");
    ASSERT_NE(editor, nullptr);
    Type(editor, "1234567");
    EXPECT_EQ(editor->text(), "123456");
    // A cell's warning comes once the key event is done with the editor.
    QApplication::processEvents();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Maximum length of input is 6 characters.");

    recorder.messages.clear();
    Grid()->setCurrentCell(1, 1);
    QLineEdit* nameEditor = nullptr;
    // Editors of cells already left may still exist under the same object name, so the one wanted
    // is picked by being visible and by the column it was made for.
    for (QLineEdit* e : Grid()->findChildren<QLineEdit*>("grdDataEditor"))
        if (e->isVisible() && e->property("gridColumn").toInt() == 1) nameEditor = e;
    ASSERT_NE(nameEditor, nullptr);
    nameEditor->clear();
    // A name warns when a key adds to six characters, once a visit.
    Type(nameEditor, "Memory");
    QApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty());
    Type(nameEditor, "ab");
    QApplication::processEvents();
    EXPECT_EQ(nameEditor->text(), "Memoryab"); // the name stays whole
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Maximum length of input is 6 characters.");
}

// The grid shows whole rows and columns, at most six rows, with a scroll bar
// beyond; it is placed at (worksheet width - grid width) / 1.25 and the column
// titles follow it.
TEST_F(WorksheetTest, SizeGridShowsWholeRowsAndColumns)
{
    MessageRecorder recorder;
    Start();
    // Each entry is the count typed, the rows expected (count + 2) and the rows visible (at most
    // 6). The order makes the grid shrink as well as grow. The first entry fixes the tuple type
    // that the others are converted to.
    for (const auto& [covariates, rows, visible] :
         {std::tuple{"4", 6, 6}, {"5", 7, 6}, {"1", 3, 3}, {"12", 14, 6}, {"0", 2, 2}}) {
        SCOPED_TRACE(covariates);
        Field(1)->setText(covariates);
        QApplication::processEvents();
        QTableWidget* grid = Grid();
        ASSERT_EQ(grid->rowCount(), rows);
        EXPECT_EQ(grid->viewport()->height(), 20 * visible);
        EXPECT_EQ(grid->viewport()->width(), 5 * 53);
        // Exactly six rows must still do without the scroll bar; the case "4" covers that border
        // and "5" the first count beyond it.
        EXPECT_EQ(grid->verticalScrollBar()->isVisible(), rows > 6);
        EXPECT_EQ(grid->y(), 200);
        // The position is worked out from the grid's actual width, scroll bar included: a width of
        // 292 would give (792 - 292) / 1.25 = 400. nearbyint rounds a half to the even neighbour.
        const int left = static_cast<int>(std::nearbyint((792 - grid->width()) / 1.25));
        EXPECT_EQ(grid->x(), left);
        EXPECT_EQ(Find<QLabel>("lblItems")->geometry().topLeft(), QPoint(left, 184));
        // Each column passed adds its 53 pixels and one more, and the title stands 2 further in:
        // left + 56 for the name and, after four columns, left + 218 for the score.
        EXPECT_EQ(Find<QLabel>("lblCol1")->x(), left + 53 + 1 + 2);
        EXPECT_EQ(Find<QLabel>("lblCol4")->x(), left + 4 * 53 + 4 + 2);
    }
}

TEST_F(WorksheetTest, ValidationFailuresFocusTheirField)
{
    MessageRecorder recorder;
    Start();
    FillExample();
    // A control sample of 4 is too small for this analysis, so Compute stops at the field for N.
    Field(2)->setText("4");
    Find<QPushButton>("cmdCompute")->click();
    EXPECT_EQ(QApplication::focusWidget(), Field(2)) << QApplication::focusWidget()->objectName().toStdString() << " " << QApplication::focusWidget()->metaObject()->className();
    ASSERT_EQ(recorder.messages.size(), 1u);

    Field(2)->setText("20");
    Grid()->item(2, 3)->setText("0");
    // Moves the focus away from the grid first, so that finding it there afterwards is the work of
    // the refusal.
    Field(1)->setFocus();
    Find<QPushButton>("cmdCompute")->click();
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(Grid()->currentColumn(), 3);
    // Either the grid or the editor opened inside it may hold the focus; both mean that the user
    // can type into the refused cell.
    EXPECT_TRUE(QApplication::focusWidget() == Grid() || Grid()->isAncestorOf(QApplication::focusWidget()));

    Field(1)->setText("");
    Find<QPushButton>("cmdCompute")->click();
    EXPECT_EQ(QApplication::focusWidget(), Field(1));
    // None of the three refusals got as far as writing the saved inputs.
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(WorksheetTest, FullComputeThroughTheWidgets)
{
    MessageRecorder recorder;
    // The answer the recorder gives to any question asked during the run.
    recorder.reply = MsgResult::Yes;
    Start();
    FillExample();
    std::vector<std::string> dialogMessages;
    // Registered before Compute is clicked, because the click opens the matrix dialog and stays in
    // it until it closes.
    OnNextModal([&](QWidget* dialog) {
        // A value out of range first, then the example's matrix.
        dialog->findChild<QLineEdit*>("mat1x2")->setText("1.5");
        // The refused value keeps the dialog open, so the same dialog can then be filled with the
        // right matrix.
        dialog->findChild<QPushButton*>("CloseBtn")->click();
        // Copied at this moment, so that only the messages caused by the value 1.5 are counted.
        for (const auto& m : recorder.messages) dialogMessages.push_back(m.text);
        TypeExampleMatrix(dialog);
    });
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_TRUE(WaitUntil([&] { return viewer_->isVisible(); }, 30000));
    ASSERT_EQ(dialogMessages.size(), 1u);
    EXPECT_EQ(dialogMessages[0], "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values");
    EXPECT_FALSE(sheet_->isVisible());
    EXPECT_EQ(viewer_->windowTitle().toStdString(), std::string("Results viewer: ") + ProgramTitle);

    // The report is the analysis driver's for the same inputs.
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath("example1.txt"), PriorKind::Calibrated, LimitKind::TwoSided);
    ReportLines memo;
    // The same inputs are run a second time without the widgets. Comparing the whole report works
    // only because equal inputs give equal results, random draws included.
    const auto results = RunAnalysis(request, memo);
    ASSERT_TRUE(results);
    WorksheetRecord record = WorksheetRecord::Empty(3);
    // The report takes these two fields from the record as typed text, so the record must carry
    // them besides the request.
    record.fieldTexts[0] = "1";
    record.fieldTexts[1] = "20";
    ReportLines expected;
    WriteReport(request, *results, record, expected);
    EXPECT_EQ(viewer_->Lines(), expected);

    const std::vector<std::string> file = FileLines(path_);
    // The layout of the saved file: the two fields, four values for each grid row, then the lower
    // triangle of the matrix row by row with its diagonal. Here that makes 2 + 12 + 6 = 20 lines.
    const std::vector<std::string> wanted = {"1",  "20", "Y1",    "100", "15",    "85",    "Y2",
                                             "50", "10", "55",    "Cov 1", "30",  "5",     "28",
                                             "1.000", "0.600", "1.000", "0.400", "0.300", "1.000"};
    EXPECT_EQ(file, wanted);

    // Back to the worksheet, and a second Compute adds a second report after the rule.
    viewer_->cmdReturnClick();
    EXPECT_TRUE(sheet_->isVisible());
    // The matrix of this session's run comes back, not the identity.
    QStringList seeded;
    OnNextModal([&](QWidget* dialog) {
        for (const char* cell : {"mat1x2", "mat1x3", "mat2x3"}) seeded << dialog->findChild<QLineEdit*>(cell)->text();
        dialog->findChild<QPushButton*>("CloseBtn")->click();
    });
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_TRUE(WaitUntil([&] { return viewer_->isVisible(); }, 30000));
    EXPECT_EQ(seeded, (QStringList{"0.600", "0.400", "0.300"}));
    const ReportLines both = viewer_->Lines();
    // The two reports have the same length, and the extra line is the rule between them, at index
    // expected.size() just after the first report.
    ASSERT_EQ(both.size(), 2 * expected.size() + 1);
    EXPECT_EQ(both[expected.size()], std::string(102, '_'));
}

TEST_F(WorksheetTest, UntouchedCellsAskTheZeroQuestionInColumnOrder)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::No;
    Start();
    FillExample();
    OnNextModal([&](QWidget* dialog) {
        // No leaves the dialog open with its question unanswered, which is why it can be left
        // through ReturnBtn afterwards.
        dialog->findChild<QPushButton*>("CloseBtn")->click(); // asks (2,1), No stops
        recorder.reply = MsgResult::Yes;
        dialog->findChild<QPushButton*>("ReturnBtn")->click();
    });
    Find<QPushButton>("cmdCompute")->click();
    // One message in all: the No ended the round of questions at the first untouched cell, and
    // leaving by ReturnBtn asked nothing.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Do you want continue with cell (2,1) set to the default value of '0.000'?");
    EXPECT_EQ(recorder.messages[0].type, MsgType::Confirm);
    // Cancelled: nothing stored.
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_FALSE(fs::exists(path_));
    // The worksheet still has the identity matrix, so this off-diagonal entry is 0.
    EXPECT_EQ(sheet_->Correlations()(1, 2), 0);
}

TEST_F(WorksheetTest, RefusedMatrixIsStillSavedAndRestoredAtTheNextStart)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    Start();
    FillExample();
    // The refusal sends the user back to the matrix, which opens as typed.
    QString reopened;
    OnNextModal([&](QWidget* dialog) {
        // Each value lies within -1 and +1, but together they are impossible: the determinant is 1
        // + 2(0.9)(0.9)(-0.9) - 3(0.81) = -2.888. The refusal therefore comes from the check of
        // the whole matrix and not from the check of a cell.
        dialog->findChild<QLineEdit*>("mat1x2")->setText("0.900");
        dialog->findChild<QLineEdit*>("mat1x3")->setText("0.900");
        dialog->findChild<QLineEdit*>("mat2x3")->setText("-0.900");
        // Registered before CloseBtn is clicked, so that it is ready when the refusal opens the
        // matrix again.
        OnNextModal([&](QWidget* again) {
            reopened = again->findChild<QLineEdit*>("mat2x3")->text();
            again->findChild<QPushButton*>("ReturnBtn")->click();
        });
        dialog->findChild<QPushButton*>("CloseBtn")->click();
    });
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text.rfind("Analysis cannot proceed as the correlation matrix is not positive", 0), 0u);
    EXPECT_EQ(reopened, "-0.900");
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_FALSE(viewer_->isVisible());
    const auto file = FileLines(path_);
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(file[15], "0.900");
    EXPECT_EQ(file[18], "-0.900");

    // Restart: fields, grid and the dialog's matrix come back.
    Start();
    // Tells a matrix read from the file from the identity a worksheet begins with when nothing was
    // saved.
    EXPECT_TRUE(sheet_->CorrelationsKnown());
    EXPECT_EQ(sheet_->Correlations()(1, 2), 0.9);
    EXPECT_EQ(Field(1)->text(), "1");
    EXPECT_EQ(Field(2)->text(), "20");
    ASSERT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Cell(2, 1), "Cov 1");
    EXPECT_EQ(Cell(2, 4), "28");
    QString seen;
    OnNextModal([&](QWidget* dialog) {
        seen = dialog->findChild<QLineEdit*>("mat2x3")->text();
        dialog->findChild<QPushButton*>("ReturnBtn")->click();
    });
    Find<QPushButton>("cmdCompute")->click();
    // The dialog is seeded from the restored matrix and shows three decimals, as it was typed.
    EXPECT_EQ(seen, "-0.900");
}

TEST_F(WorksheetTest, ProgressDialogShowsAndChangesNoNumber)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    Start();
    FillExample();
    // Without a delay the dialog appears even for a run as short as the example's.
    sheet_->progressDialogDelay = std::chrono::milliseconds(0);
    bool dialogSeen = false;
    // A timer keeps firing inside the event loops that run while the click on Compute is being
    // handled, so it can see a dialog that comes and goes before the click returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The matrix dialog is modal too, so the object name decides which of them has been seen.
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == "progressDialog")
            dialogSeen = true;
    });
    poll.start(5);
    OnNextModal(TypeExampleMatrix);
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_TRUE(WaitUntil([&] { return viewer_->isVisible(); }, 30000));
    poll.stop();
    EXPECT_TRUE(dialogSeen);
    // The same report as without the dialog: the one-covariate reference.
    const ReportLines lines = viewer_->Lines();
    // Makes sure that there is a full report before a line is counted back from its end.
    ASSERT_GT(lines.size(), 60u);
    EXPECT_EQ(lines[lines.size() - 3], " Bayesian point estimate    = 7.203% (95% CI = 1.127%  to  19.643%)");
}

TEST_F(WorksheetTest, CancelledLongRunReturnsToTheWorksheetWithTheInputsSaved)
{
    // A partial correlation of nearly 1: the calibrated prior needs thousands
    // of attempts per trial and the run would take many minutes.
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    Start();
    FillExample();
    Field(2)->setText("30");
    OnNextModal([](QWidget* dialog) {
        // The determinant of this matrix is about 0.000000024, just above zero, so the run is
        // allowed to start but is extremely slow.
        dialog->findChild<QLineEdit*>("mat1x2")->setText("0.992");
        dialog->findChild<QLineEdit*>("mat1x3")->setText("0.504");
        dialog->findChild<QLineEdit*>("mat2x3")->setText("0.609");
        dialog->findChild<QPushButton*>("CloseBtn")->click();
        // Then Cancel on the progress dialog as soon as it shows.
        OnNextModal([](QWidget* progress) {
            EXPECT_EQ(progress->objectName(), "progressDialog");
            if (auto* cancel = progress->findChild<QPushButton*>()) cancel->click();
        });
    });
    Find<QPushButton>("cmdCompute")->click();
    // The click on Compute comes back only after the cancelled run has ended, so nothing has to be
    // waited for.
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_FALSE(viewer_->isVisible());
    EXPECT_TRUE(viewer_->Lines().empty());
    EXPECT_TRUE(recorder.messages.empty());
    // Asks the worksheet for its own focus widget, which does not depend on whether its window is
    // the active one.
    EXPECT_EQ(sheet_->focusWidget(), Field(1));
    const auto file = FileLines(path_);
    // The inputs are saved before the run begins, so a cancelled run does not lose them.
    ASSERT_EQ(file.size(), 20u);
    EXPECT_EQ(file[15], "0.992");
}

TEST_F(WorksheetTest, GridFollowsACovariateCountItCouldNotTakeWhileTyping)
{
    MessageRecorder recorder;
    Start();
    FillExample(); // three rows
    // "4.0" is not an integer for the code that follows the typing, so the grid keeps its three
    // rows, but Compute does accept it as 4.
    Field(1)->setText("4.0");
    ASSERT_GE(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages.back().text, "'4.0' is not a valid integer value");
    EXPECT_EQ(Grid()->rowCount(), 3);
    recorder.messages.clear();
    Find<QPushButton>("cmdCompute")->click();
    // Compute gives the grid its six rows and refuses the first empty cell.
    EXPECT_EQ(Grid()->rowCount(), 6);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "INPUT ERROR\r\r(  Var No.4  )\r\rData have not been entered in this field.");
    EXPECT_EQ(Grid()->currentRow(), 3);
    EXPECT_EQ(Grid()->currentColumn(), 2);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(WorksheetTest, NotesKeepTheirLinesAndAtMost250Characters)
{
    MessageRecorder recorder;
    Start();
    auto* notes = Find<QPlainTextEdit>("memoComments");
    notes->setPlainText("first\nsecond\n");
    // The newline at the end does not add an empty third note.
    EXPECT_EQ(sheet_->ToRecord().notes, (std::vector<std::string>{"first", "second"}));
    notes->clear();
    EXPECT_TRUE(sheet_->ToRecord().notes.empty());

    const QString kept = "keep this ending";
    notes->setPlainText(kept);
    QTextCursor start = notes->textCursor();
    // Inserting at the start shows which text is cut: cutting the box at its end would lose the
    // text already there.
    start.setPosition(0);
    notes->setTextCursor(start);
    notes->insertPlainText(QString(300, 'x'));
    const QString text = notes->toPlainText();
    // The text already there has 16 characters, so 234 of the 300 inserted ones fit within the
    // limit of 250.
    EXPECT_EQ(text.size(), 250);
    EXPECT_TRUE(text.endsWith(kept)); // what was there stays; the insertion is cut
}

TEST_F(WorksheetTest, UnwritableSavedInputsFileShowsTheErrorAndTheWorksheet)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    // The folder "missing" is not created, so writing the file fails. The path has to be changed
    // before Start(), which hands it to the worksheet.
    path_ = dir_ / "missing" / "Tarnwick.txt";
    Start();
    FillExample();
    OnNextModal(TypeExampleMatrix);
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_NE(recorder.messages[0].text.find("No such file or directory"), std::string::npos)
        << recorder.messages[0].text;
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_FALSE(viewer_->isVisible());
    // The failed save stops Compute before the analysis, so no report reaches the viewer.
    EXPECT_TRUE(viewer_->Lines().empty());
}

TEST_F(WorksheetTest, ClearDataAndExit)
{
    MessageRecorder recorder;
    Start();
    FillExample();
    { std::ofstream(path_) << "1\r\n"; }
    Find<QPlainTextEdit>("memoComments")->setPlainText("a note");
    tStoredMatrix correlations = tStoredMatrix::Identity();
    // Both halves are set, since the stored matrix is symmetric and either half may be read.
    correlations(1, 2) = correlations(2, 1) = 0.5;
    sheet_->SetCorrelations(correlations);
    Find<QPushButton>("btnclearData")->click();
    EXPECT_EQ(Field(1)->text(), "");
    EXPECT_EQ(Grid()->rowCount(), 3); // the grid keeps its size
    EXPECT_EQ(Cell(2, 1), "Cov 1");
    EXPECT_EQ(Cell(0, 2), "");
    EXPECT_EQ(Find<QPlainTextEdit>("memoComments")->toPlainText(), "");
    // Clear Data also removes the saved inputs, so the next start would not bring the cleared
    // values back.
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(sheet_->Correlations()(1, 2), 0);

    recorder.reply = MsgResult::No;
    Find<QPushButton>("ExitBtn")->click();
    EXPECT_EQ(quits_, 0);
    recorder.reply = MsgResult::Yes;
    Find<QPushButton>("ExitBtn")->click();
    EXPECT_EQ(quits_, 1);
    // Two messages, one for each click on ExitBtn: Clear Data asked nothing.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, "Exit from program?");
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::YesNo);
}

// The boxes of the tasks' directions are named as the grid names Y1 and Y2,
// an ampersand shown as typed and a long name shortened to fit; the record
// carries the choices, and a worksheet with no settings kept starts from
// the defaults (no section, a low score impaired).
TEST_F(WorksheetTest, TaskChoicesAreNamedByTheGridAndCarriedByTheRecord)
{
    Start();
    QCheckBox* each = Find<QCheckBox>("chkEachTask");
    QCheckBox* y1 = Find<QCheckBox>("chkHighImpaired1");
    QCheckBox* y2 = Find<QCheckBox>("chkHighImpaired2");
    EXPECT_EQ(sheet_->ToRecord().tasks, TaskChoices{});
    EXPECT_EQ(y1->text(), "Y1");
    // The boxes for the direction of a score stay disabled until chkEachTask is ticked.
    EXPECT_FALSE(y1->isEnabled());

    FillExample();
    Grid()->item(0, 1)->setText("R&D");
    Grid()->item(1, 1)->setText("Errors on the verbal fluency task, timed");
    Grid()->item(2, 1)->setText("Age");
    // In a button's text a single ampersand marks the shortcut key, so it is doubled to be shown
    // as typed.
    EXPECT_EQ(y1->text(), "R&&D");
    // U+2026 is the ellipsis that marks a shortened name; the tool tip keeps the name in full.
    EXPECT_TRUE(y2->text().endsWith(QChar(0x2026))) << y2->text().toStdString();
    EXPECT_LE(y2->fontMetrics().horizontalAdvance(y2->text()), y2->width());
    EXPECT_EQ(y2->toolTip(), "A high score on Errors on the verbal fluency task, timed is impaired");

    // This box comes first because click() does nothing on a disabled button, and it is the one
    // that enables the direction boxes.
    each->click();
    y2->click();
    EXPECT_TRUE(y1->isEnabled());
    EXPECT_EQ(sheet_->ToRecord().tasks, (TaskChoices{{ImpairedWhen::Low, ImpairedWhen::High}, true}));
    Find<QPushButton>("btnclearData")->click();
    // Clear Data empties the inputs but leaves the choices about the tasks as they were.
    EXPECT_EQ(sheet_->ToRecord().tasks, (TaskChoices{{ImpairedWhen::Low, ImpairedWhen::High}, true}));
}

} // namespace

namespace {

// A line long enough to wrap in the notes box grows it as a line break does.
TEST_F(WorksheetTest, NotesGrowForAWrappedLine)
{
    MessageRecorder recorder;
    Start();
    auto* notes = Find<QPlainTextEdit>("memoComments");
    Type(notes, "short");
    EXPECT_EQ(notes->height(), 25);
    // The text comes to 5 + 2 * 80 = 165 characters: too long for one line, but well within the
    // limit of 250, so the height is the only thing at work here.
    Type(notes, QString(" and then a much longer note that no longer fits on the one line of the idle box").repeated(2));
    EXPECT_EQ(notes->height(), 70);
    EXPECT_FALSE(notes->toPlainText().contains('\n'));
    // The box is tall only while it has the focus; leaving it brings back the idle height, and
    // returning opens it again although the text has not changed.
    Field(1)->setFocus();
    EXPECT_EQ(notes->height(), 25);
    notes->setFocus();
    EXPECT_EQ(notes->height(), 70);
}

// A saved-inputs file that holds something else than numbers is named in the
// message and set aside: the next start begins without a message, and the
// file's contents are kept.
TEST_F(WorksheetTest, DamagedSavedInputsFileIsNamedAndSetAside)
{
    MessageRecorder recorder;
    { std::ofstream(path_, std::ios::binary) << "1\r\n20\r\nY1\r\n100\r\n15\r\n85\r\nY2\r\n50\r\n10\r\n55\r\nCov\r\n30\r\n5\r\n28\r\n1.000\r\nabc\r\n"; }
    // The saved file breaks off at "abc", which stands where the correlation of 1 and 2 belongs.
    // The fields and the grid come before it and are read before the failure.
    Start();
    ASSERT_EQ(recorder.messages.size(), 1u);
    const std::string kept = path_.string() + ".damaged";
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_NE(recorder.messages[0].text.find("Invalid numeric input"), std::string::npos) << recorder.messages[0].text;
    EXPECT_NE(recorder.messages[0].text.find("\"" + path_.string() + "\""), std::string::npos);
    EXPECT_NE(recorder.messages[0].text.find("\"" + kept + "\""), std::string::npos);
    EXPECT_TRUE(fs::exists(kept));
    // The damaged file was renamed, not copied. Were it still under its old name, the next start
    // would show the message again.
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(Field(2)->text(), "20"); // what could be read is shown
    EXPECT_EQ(Cell(0, 2), "100");

    recorder.messages.clear();
    Start();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(fs::exists(kept));
}

// Tab through every cell and out of the grid, with no warning from the view.
TEST_F(WorksheetTest, TabThroughTheGridOpensEachCellQuietly)
{
    MessageRecorder recorder;
    Start();
    Field(1)->setText("1");
    QStringList warnings;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    Field(2)->setFocus();
    QTest::keyClick(Field(2), Qt::Key_Tab);
    std::vector<std::pair<int, int>> cells;
    // 3 rows of 4 editable cells, since column 0 holds only the variable's number. Tab goes from
    // (0,1) along each row to (2,4).
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && Grid()->isAncestorOf(focus)) << i;
        cells.emplace_back(Grid()->currentRow(), Grid()->currentColumn());
        // The key goes to the widget that has the focus, the open cell's editor, as a user's key
        // would.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Put back before the list that the handler writes to goes out of scope.
    qInstallMessageHandler(previous);
    EXPECT_EQ(QApplication::focusWidget(), Find<QPushButton>("cmdImportControls"));
    EXPECT_EQ(cells.front(), std::make_pair(0, 1));
    EXPECT_EQ(cells.back(), std::make_pair(2, 4));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace

namespace {

// Import Controls: the column dialog, then N, names, means, SDs and the
// correlations at full precision; the analysis then gets exactly the numbers
// the raw-data road gives.
TEST_F(WorksheetTest, ImportControlsGivesTheRawDataRoadsNumbers)
{
    MessageRecorder recorder;
    recorder.reply = MsgResult::Yes;
    Start();
    // A semicolon separates the cells and the comma is the decimal sign, as spreadsheets write in
    // many countries. Row p4 has NA for recall, so it must be left out as a whole.
    const std::string csv = "id;recall;naming;age;extra\n"
                            "p1;23,5;41;67;x\n"
                            "p2;19;38,25;71;x\n"
                            "p3;27;45;64;x\n"
                            "p4;NA;40;70;x\n"
                            "p5;21;36;73;x\n"
                            "p6;25;44,5;66;x\n"
                            "p7;18;35;75;x\n"
                            "p8;24;39;69;x\n";
    const fs::path file = dir_ / "controls.csv";
    { std::ofstream(file, std::ios::binary) << csv; }

    QStringList offered;
    // Registered first because ImportControlsFrom opens the column dialog and waits for it.
    OnNextModal([&](QWidget* dialog) {
        auto* y1 = dialog->findChild<QComboBox*>("cboY1");
        auto* y2 = dialog->findChild<QComboBox*>("cboY2");
        auto* c1 = dialog->findChild<QComboBox*>("cboCovariate1");
        auto* c2 = dialog->findChild<QComboBox*>("cboCovariate2");
            // Prefilled with the columns of scores.
        offered << y1->currentText() << y2->currentText() << c1->currentText() << c2->currentText();
        y1->setCurrentText("recall");
        y2->setCurrentText("naming");
        c1->setCurrentText("age");
        // Index 0 is the "(none)" entry, which leaves the remaining covariates unused.
        for (int i = 2; i <= 5; ++i) dialog->findChild<QComboBox*>(QString("cboCovariate%1").arg(i))->setCurrentIndex(0);
        dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())));
    // The id and extra columns hold text and are passed over in the prefilled choice.
    EXPECT_EQ(offered, (QStringList{"recall", "naming", "age", "(none)"}));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "1 row of controls.csv has a missing value in a column used and is left out.");
    EXPECT_EQ(Field(1)->text(), "1");
    // Eight rows less the one with NA.
    EXPECT_EQ(Field(2)->text(), "7");
    ASSERT_EQ(Grid()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 1), "recall");
    EXPECT_EQ(Cell(2, 1), "age");
    EXPECT_EQ(Cell(0, 2), "22.5"); // 157.5 / 7
    // The ages add up to 485, and 485 / 7 = 69.2857..., shown with three decimals to fit the six
    // characters of a cell.
    EXPECT_EQ(Cell(2, 2), "69.286");
    for (int r = 0; r < 3; ++r) EXPECT_LE(Cell(r, 3).size(), 6);

    // The case's scores are typed as usual.
    const char* scores[3] = {"12", "44", "70"};
    for (int r = 0; r < 3; ++r) Grid()->item(r, 4)->setText(scores[r]);

    CsvError error;
    const auto table = ParseCsv(csv, error);
    ASSERT_TRUE(table);
    // The raw-data road: the same text is parsed and summarized without the worksheet, which gives
    // numbers to compare with.
    const auto summary = SummarizeControls(*table, "controls.csv", {"recall", "naming", {"age"}}, PriorKind::Calibrated);
    ASSERT_TRUE(summary.summary);
    const AnalysisRequest expected =
        RequestFromControls(*summary.summary, {12, 44, 70}, PriorKind::Calibrated, LimitKind::TwoSided);
    const AnalysisRequest typed = AssembleRequest(sheet_->ToRecord(), 1, 7);
    for (int i = 1; i <= 3; ++i) {
        // Compared for exact equality on purpose. The cell shows 69.286, but the request must
        // carry the unrounded 485 / 7, which the record keeps beside the text.
        EXPECT_EQ(typed.means[i], expected.means[i]) << i;
        EXPECT_EQ(typed.sds[i], expected.sds[i]) << i;
        EXPECT_EQ(typed.case_scores[i], expected.case_scores[i]) << i;
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(sheet_->Correlations()(i, j), expected.corr(i, j)) << i << "," << j;
    }

    // Through Compute, with the matrix dialog left as shown: the report is
    // the one the raw-data road gives.
    OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>("CloseBtn")->click(); });
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_TRUE(WaitUntil([&] { return viewer_->isVisible(); }, 30000));
    ReportLines memo;
    const auto results = RunAnalysis(expected, memo);
    ASSERT_TRUE(results);
    ReportLines report;
    const WorksheetRecord record = sheet_->ToRecord();
    EXPECT_EQ(record.controlsSource,
              " Control sample from raw data: controls.csv, 7 rows used, 1 left out for missing values");
    WriteReport(expected, *results, record, report);
    EXPECT_EQ(viewer_->Lines(), report);
    const auto inputs = std::find(report.begin(), report.end(), " INPUTS:");
    ASSERT_NE(inputs, report.end());
    // The source of the controls is the first line under the inputs heading.
    EXPECT_EQ(*(inputs + 1), record.controlsSource);

    // A correlation changed in the matrix: the next report no longer says
    // the controls' summary is the raw data's.
    OnNextModal([](QWidget* dialog) {
        auto* cell = dialog->findChild<QLineEdit*>("mat1x2");
        // Adds one step in the last of the three decimals, the smallest change a user can make in
        // this cell.
        cell->setText(QString::number(cell->text().toDouble() + 0.001, 'f', 3));
        dialog->findChild<QPushButton*>("CloseBtn")->click();
    });
    const size_t before = viewer_->Lines().size();
    // The viewer still shows the first report, so it is hidden, and the wait below also asks for
    // more lines than before; otherwise it would end at once.
    viewer_->hide();
    Find<QPushButton>("cmdCompute")->click();
    ASSERT_TRUE(WaitUntil([&] { return viewer_->isVisible() && viewer_->Lines().size() > before; }, 30000));
    const ReportLines all = viewer_->Lines();
    const ReportLines second(all.begin() + static_cast<long>(before), all.end());
    const auto secondInputs = std::find(second.begin(), second.end(), " INPUTS:");
    ASSERT_NE(secondInputs, second.end());
    // With the source line gone, the first line under the heading is the number of covariates.
    EXPECT_EQ(*(secondInputs + 1), " Number of covariates = 1");

    // An edited cell drops the imported value: the text counts again.
    Grid()->item(0, 2)->setText("22.5");
    EXPECT_EQ(sheet_->ToRecord().exactCells.count({0, 2}), 1u);
    Grid()->item(2, 2)->setText("69.3");
    EXPECT_EQ(sheet_->ToRecord().exactCells.count({2, 2}), 0u);
    EXPECT_EQ(sheet_->ToRecord().controlsSource, ""); // no longer the raw data's summary
}

// A file saved as "Unicode text" (UTF-16 with its mark, tab-separated) is
// imported as its UTF-8 form would be, its names intact.
TEST_F(WorksheetTest, ImportReadsUtf16AsASpreadsheetSavesIt)
{
    MessageRecorder recorder;
    Start();
    const std::u16string text = u"R\u00E9call\tNaming\t\u00C2ge\r\n23\t41\t67\r\n19\t38\t71\r\n27\t45\t64\r\n"
                                u"21\t36\t73\r\n25\t44\t66\r\n";
    // The two bytes are the UTF-16 mark for little-endian order, so the loop writes the low byte
    // of each unit first: U+00E9 becomes E9 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const fs::path file = dir_ / "unicode.txt";
    { std::ofstream(file, std::ios::binary) << bytes; }
    QStringList offered;
    OnNextModal([&](QWidget* dialog) {
        for (const char* name : {"cboY1", "cboY2", "cboCovariate1"})
            offered << dialog->findChild<QComboBox*>(name)->currentText();
        dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())));
    EXPECT_EQ(offered, (QStringList{QString::fromUtf8("R\u00E9call"), "Naming", QString::fromUtf8("\u00C2ge")}));
    EXPECT_EQ(Field(2)->text(), "5");
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("R\u00E9call"));
    // The mean of the five scores: (23 + 19 + 27 + 21 + 25) / 5 = 23.
    EXPECT_EQ(Cell(0, 2), "23");
    EXPECT_TRUE(recorder.messages.empty());
}

// A file that is not text is refused before the column dialog opens, in the
// core's words, and the worksheet keeps what it holds.
TEST_F(WorksheetTest, ImportRefusesAFileThatIsNotText)
{
    using namespace std::string_literals;
    MessageRecorder recorder;
    Start();
    FillExample();
    const fs::path file = dir_ / "photo.csv";
    { std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s; }
    bool dialogOpened = false;
    // Should the dialog open after all, it would wait for a user. The timer notes it and rejects
    // it, so the test fails and does not hang.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            dialog->reject();
        }
    });
    watch.start(10);
    EXPECT_FALSE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())));
    EXPECT_FALSE(dialogOpened);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    // Bytes are counted from 1. The carriage return and line feed at 5 and 6 are allowed in text,
    // so 7, the value 1A, is the first one refused.
    EXPECT_EQ(recorder.messages[0].text,
              "\"" + file.string() +
                  "\" is not a table of scores: it is not a text file (byte 7 is a control character). Save the "
                  "table from the spreadsheet as CSV or as tab-separated text.");
    EXPECT_EQ(Field(2)->text(), "20");
    EXPECT_EQ(Cell(0, 2), "100");
}

// A tab-separated file whose notes hold quotes, as such files are written
// with no quoting, is imported; one whose quoted cell is never closed is
// refused with the core's words, which name the line and the column.
TEST_F(WorksheetTest, ImportReadsAQuoteInsideACellAsAPlainCharacter)
{
    MessageRecorder recorder;
    Start();
    FillExample();
    // The quotes stand inside cells, not at their start, and so are plain characters. The last
    // row's empty note lies in a column that is not used, so that row still counts.
    const std::string noted = "id\trecall\tnaming\tage\tnotes\n"
                              "p1\t23\t41\t67\tsaid \"fine\", tired\n"
                              "p2\t19\t38\t71\t5\" screen\n"
                              "p3\t27\t45\t64\t6' 2\"\n"
                              "p4\t21\t36\t73\tok\n"
                              "p5\t30\t40\t65\t\n";
    const fs::path file = dir_ / "noted.txt";
    { std::ofstream(file, std::ios::binary) << noted; }
    OnNextModal([](QWidget* dialog) {
        dialog->findChild<QComboBox*>("cboY1")->setCurrentText("recall");
        dialog->findChild<QComboBox*>("cboY2")->setCurrentText("naming");
        dialog->findChild<QComboBox*>("cboCovariate1")->setCurrentText("age");
        for (int i = 2; i <= 5; ++i) dialog->findChild<QComboBox*>(QString("cboCovariate%1").arg(i))->setCurrentIndex(0);
        dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())))
        << (recorder.messages.empty() ? "" : recorder.messages[0].text);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Field(2)->text(), "5");
    EXPECT_EQ(Cell(0, 1), "recall");
    // The scores 23, 19, 27, 21 and 30 add up to 120, and 120 / 5 = 24: all five rows were read.
    EXPECT_EQ(Cell(0, 2), "24");
    EXPECT_EQ(Cell(2, 2), "68");

    const fs::path open = dir_ / "open.txt";
    { std::ofstream(open, std::ios::binary) << noted + "p5\t20\t40\t70\t\"never closed\np6\t1\t1\t1\tok\n"; }
    EXPECT_FALSE(sheet_->ImportControlsFrom(QString::fromStdString(open.string())));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_EQ(recorder.messages[0].text, "Could not read \"" + open.string() +
                                             "\" as CSV: in line 7, column \"notes\", the cell begins with a quote "
                                             "that is never closed.");
    // The 5 is from the import before this one, which the refused file must leave in place.
    EXPECT_EQ(Field(2)->text(), "5");
}

TEST_F(WorksheetTest, ImportControlsRefusalsLeaveTheWorksheetAlone)
{
    MessageRecorder recorder;
    Start();
    FillExample();
    const fs::path file = dir_ / "bad.csv";
    { std::ofstream(file, std::ios::binary) << "a,b,c\n1,2,3\n2,oops,1\n3,5,4\n4,4,1\n5,5,5\n"; }
    OnNextModal([](QWidget* dialog) {
        // Neither a (1 to 5, as row numbers run) nor b (text) is offered
        // first, but each may be chosen.
        dialog->findChild<QComboBox*>("cboY1")->setCurrentText("a");
        dialog->findChild<QComboBox*>("cboY2")->setCurrentText("b");
        dialog->findChild<QComboBox*>("cboCovariate1")->setCurrentText("c");
        dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    // Here the refusal comes after the dialog, when the chosen column b turns out to hold "oops".
    // The header counts as row 1, so the message names row 3.
    EXPECT_FALSE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, MsgType::Error);
    EXPECT_EQ(recorder.messages[0].text,
              "bad.csv, row 3, column \"b\": \"oops\" is neither a number nor missing (an empty cell, NA or .).");
    EXPECT_EQ(Field(2)->text(), "20");
    EXPECT_EQ(Cell(0, 2), "100");

    recorder.messages.clear();
    // A file that does not exist fails before the dialog, so no handler is needed here.
    EXPECT_FALSE(sheet_->ImportControlsFrom(QString::fromStdString((dir_ / "missing.csv").string())));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find("missing.csv"), std::string::npos);

    // Cancelled: nothing changes, nothing is said.
    recorder.messages.clear();
    OnNextModal([](QWidget* dialog) {
        dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel)->click();
    });
    // The file is the one refused above, but Cancel leaves before its values are judged, so no
    // message appears.
    EXPECT_FALSE(sheet_->ImportControlsFrom(QString::fromStdString(file.string())));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Cell(0, 1), "Y1");
}

} // namespace
