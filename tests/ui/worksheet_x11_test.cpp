// The worksheet on a real X server with a window manager: real modal message
// boxes with their own event loops, dismissed with keys the X server
// delivers, and the keyboard route through the window.

#include "ui/figure_window.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace tarnwick;

namespace {

// A seventh character in a number cell or in a name cell: the warning,
// dismissed with Enter, leaves the program running, the text as the rule
// makes it (a name is never cut) and the focus in the same cell.
TEST_F(WorksheetX11Test, OverLongEntryWarningIsDismissedWithEnter)
{
    struct Case {
        int row, column;
        const char* typed;
        const char* kept;
    } cases[] = {{0, 2, "100.125", "100.12"}, {1, 1, "Fluency", "Fluency"}, {2, 4, "-12.345", "-12.34"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Grid()->item(c.row, c.column)->setText("");
        FocusCell(c.row, c.column);
        if (c.column == 1) {
            ASSERT_TRUE(XKeys({"ctrl+a", "BackSpace"}));
        }
        MessageBoxAnswerer answerer;
        ASSERT_TRUE(XType(c.typed));
        ASSERT_TRUE(WaitForAnswers(answerer, {"Maximum length of input is 6 characters."}));
        EXPECT_EQ(Cell(c.row, c.column), c.kept);
        EXPECT_TRUE(WaitFor([this] { return EditedCell(); }, std::make_pair(c.row, c.column)));
    }
}

// A name of six characters takes Tab, the arrows, BackSpace and Delete
// without a word, and the keys typed next reach the next cells; so does an
// imported longer name. A key that adds a character to six or more warns
// once a visit of the cell, and the name is kept whole.
TEST_F(WorksheetX11Test, NameWarnsOnlyWhenAKeyAddsToSixCharacters)
{
    MessageBoxAnswerer answerer;
    FocusCell(0, 1);
    ASSERT_TRUE(XKeys({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(XType("Naming\t50\t10"));
    Grid()->item(1, 1)->setText("fluency");
    FocusCell(1, 1);
    ASSERT_TRUE(XKeys({"End", "BackSpace", "Left", "Delete", "Right", "Tab"}));
    ASSERT_TRUE(XSettle());
    EXPECT_EQ(EditedCell(), std::make_pair(1, 2));
    Grid()->setFocus(); // the editor hands its text to the grid
    EXPECT_TRUE(WaitFor([this] { return QStringList{Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(1, 1)}; },
                        QStringList{"Naming", "50", "10", "fluen"}));
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();

    FocusCell(0, 1);
    ASSERT_TRUE(XKeys({"End"}));
    ASSERT_TRUE(XType("s"));
    ASSERT_TRUE(WaitForAnswers(answerer, {"Maximum length of input is 6 characters."}));
    ASSERT_TRUE(WaitFor([this] { return EditedCell(); }, std::make_pair(0, 1)));
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XType("ab"));
    ASSERT_TRUE(XSettle());
    EXPECT_EQ(answerer.texts.size(), 1u);
    Grid()->setFocus();
    EXPECT_TRUE(WaitFor([this] { return Cell(0, 1); }, QString("Namingsab")));
}

// A refused key in a number cell: after the warning the next keys go to the
// same cell, not to another.
TEST_F(WorksheetX11Test, TypingContinuesInTheCellThatWarned)
{
    Grid()->item(0, 2)->setText("100");
    FocusCell(1, 4);
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(XType("5a"));
    ASSERT_TRUE(WaitForAnswers(answerer, {"INPUT ERROR\n\nEnter numeric data only."}));
    // The focus is back once the window manager has made the worksheet active again.
    ASSERT_TRUE(WaitFor([this] { return EditedCell(); }, std::make_pair(1, 4)));
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XType("7"));
    ASSERT_TRUE(XSettle());
    EXPECT_EQ(answerer.texts, std::vector<std::string>{"INPUT ERROR\n\nEnter numeric data only."});
    EXPECT_EQ(EditedCell(), std::make_pair(1, 4));
    Grid()->setFocus(); // the editor hands its text to the grid
    EXPECT_TRUE(WaitFor([this] { return Cell(1, 4); }, QString("57")));
    EXPECT_EQ(Cell(0, 2), "100");
}

// The covariates field's warning, dismissed with Enter, is shown once for
// each key that raises it: the Enter's release must not raise it again.
TEST_F(WorksheetX11Test, EnterLeavesTheCovariatesWarning)
{
    const std::string warning =
        "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
    Field(1)->clear();
    Field(1)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(1)->hasFocus(); }));
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(XType("x"));
    ASSERT_TRUE(WaitForAnswers(answerer, {warning}));

    // A key that changes nothing runs the release rule, which warns again,
    // once.
    ASSERT_TRUE(WaitFor([this] { return Field(1)->hasFocus(); }, true));
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"End"}));
    ASSERT_TRUE(WaitForAnswers(answerer, {warning, warning}));
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(Field(1)->text(), "x");
    EXPECT_TRUE(WaitFor([this] { return Field(1)->hasFocus(); }, true));
}

// Tab walks every control in reading order, through every cell of the grid
// and out of it, and Shift+Tab walks back; the notes box passes Tab on.
TEST_F(WorksheetX11Test, TabAndShiftTabWalkEveryControl)
{
    Field(1)->setText("1"); // three grid rows
    std::vector<std::string> expected = {"txtInput2"};
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 4; ++c) expected.push_back("cell " + std::to_string(r) + "," + std::to_string(c));
    for (const char* name : {"cmdImportControls", "Prior_radio_item0", "RadioGroup1_item0", "chkEachTask", "memoComments", "cmdCompute",
                             "btnclearData", "ExitBtn", "txtInput1"})
        expected.push_back(name);

    Field(1)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(1)->hasFocus(); }));
    // Each key's new focus, waited for; the walk stops where the focus went
    // elsewhere.
    const auto walk = [this](const char* key, const std::vector<std::string>& stops) {
        std::vector<std::string> seen;
        for (const std::string& stop : stops) {
            if (!XKeys({key})) break;
            WaitUntil([&] { return FocusName() == stop; });
            seen.push_back(FocusName());
            if (seen.back() != stop) break;
        }
        return seen;
    };
    EXPECT_EQ(walk("Tab", expected), expected);

    std::vector<std::string> reversed(expected.rbegin() + 1, expected.rend());
    reversed.push_back("txtInput1");
    EXPECT_EQ(walk("shift+Tab", reversed), reversed);

    // No tab character reaches the notes.
    EXPECT_FALSE(Find<QPlainTextEdit>("memoComments")->toPlainText().contains('\t'));
}

TEST_F(WorksheetX11Test, ButtonsHaveAccelerators)
{
    EXPECT_EQ(Find<QPushButton>("cmdCompute")->text(), "&Continue");
    EXPECT_EQ(Find<QPushButton>("btnclearData")->text(), "C&lear Data ");
    EXPECT_EQ(Find<QPushButton>("ExitBtn")->text(), "E&xit");

    Field(2)->setFocus();
    MessageBoxAnswerer answerer({"Escape"});
    ASSERT_TRUE(XKeys({"alt+x"}));
    ASSERT_TRUE(WaitForAnswers(answerer, {"Exit from program?"}));
    EXPECT_EQ(quits_, 0);

    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"alt+l"}));
    EXPECT_TRUE(WaitFor([this] { return Field(2)->text(); }, QString()));
    EXPECT_TRUE(WaitFor([this] { return Field(1)->hasFocus(); }, true));
}

// Clear Data from its accelerator while a cell is being typed in clears that
// cell too, with the rest, at two rows as at more.
TEST_F(WorksheetX11Test, ClearDataClearsTheCellBeingTyped)
{
    for (const char* covariates : {"0", "1"}) {
        SCOPED_TRACE(covariates);
        Field(1)->setText(covariates);
        const int last = Grid()->rowCount() - 1;
        Grid()->item(0, 2)->setText("100");
        FocusCell(last, 4);
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XType("70"));
        ASSERT_TRUE(XKeys({"alt+l"}));
        ASSERT_TRUE(WaitFor([this] { return FocusName(); }, std::string("txtInput1")));
        ASSERT_TRUE(XSettle());
        EXPECT_EQ(Grid()->rowCount(), last + 1);
        EXPECT_EQ((QStringList{Cell(0, 2), Cell(last, 4)}), (QStringList{"", ""}));
        EXPECT_EQ(sheet_->ToRecord().grid[static_cast<size_t>(last)][4], "");
    }
}

// Editing shortcuts work in the numeric fields; a paste is checked as typed
// text would be.
TEST_F(WorksheetX11Test, CopyPasteAndUndoInNumericFields)
{
    Field(2)->clear();
    Field(2)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(2)->hasFocus(); }));
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(XType("12"));
    ASSERT_TRUE(XKeys({"ctrl+a", "ctrl+c", "End", "ctrl+v"}));
    ASSERT_TRUE(WaitUntil([this] { return Field(2)->text() == "1212"; })) << Field(2)->text().toStdString();
    ASSERT_TRUE(XKeys({"ctrl+z"}));
    ASSERT_TRUE(WaitUntil([this] { return Field(2)->text() == "12"; })) << Field(2)->text().toStdString();
    ASSERT_TRUE(XKeys({"ctrl+a", "ctrl+x"}));
    ASSERT_TRUE(WaitUntil([this] { return Field(2)->text().isEmpty(); })) << Field(2)->text().toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), "12");
    EXPECT_TRUE(answerer.texts.empty());

    // A paste with a letter, or too long for the field, is refused whole:
    // no number is made by dropping what was pasted. A comma is a point.
    Field(2)->setText("7");
    Field(2)->end(false);
    for (const char* refused : {"3x4", "4,5678"}) {
        QApplication::clipboard()->setText(refused);
        const size_t before = answerer.texts.size();
        ASSERT_TRUE(XKeys({"ctrl+v"}));
        ASSERT_TRUE(WaitUntil([&] { return answerer.texts.size() > before && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(Field(2)->text(), "7");
    }
    EXPECT_EQ(answerer.texts,
              (std::vector<std::string>{
                  "INPUT ERROR\n\nEnter numeric data only.\n\nThe pasted text \"3x4\" holds a character that is not "
                  "a digit, a minus or a decimal point. Nothing was pasted.",
                  "Maximum length of input is 6 characters.\n\nWith the pasted text \"4,5678\" the entry would be 7 "
                  "characters long. Nothing was pasted."}));
    QApplication::clipboard()->setText("4,56");
    ASSERT_TRUE(WaitUntil([this] { return Field(2)->hasFocus(); }));
    ASSERT_TRUE(XKeys({"ctrl+v"}));
    ASSERT_TRUE(WaitUntil([this] { return Field(2)->text() == "74.56"; })) << Field(2)->text().toStdString();

    // In a number cell too.
    answerer.texts.clear();
    QApplication::clipboard()->setText("2.5");
    FocusCell(0, 3);
    ASSERT_TRUE(XKeys({"ctrl+a", "ctrl+v"}));
    ASSERT_TRUE(XSettle());
    Grid()->setFocus();
    EXPECT_TRUE(WaitFor([this] { return Cell(0, 3); }, QString("2.5")));
    EXPECT_TRUE(answerer.texts.empty());
}

// Closing the worksheet from its title bar asks first: No keeps the
// program and its inputs, Yes ends it.
TEST_F(WorksheetX11Test, TitleBarCloseAsksBeforeQuitting)
{
    Grid()->item(0, 2)->setText("100");
    {
        MessageBoxAnswerer answerer({"Escape"});
        ASSERT_TRUE(XKeys({"alt+F4"}));
        ASSERT_TRUE(WaitForAnswers(answerer, {"Exit from program?"}));
    }
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(sheet_->isVisible());
    EXPECT_EQ(Cell(0, 2), "100");

    sheet_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    // Enter answers only once Tab has moved to a button: to No and back to Yes.
    MessageBoxAnswerer answerer({"Tab Tab Return"});
    ASSERT_TRUE(XKeys({"alt+F4"}));
    ASSERT_TRUE(WaitFor([this] { return quits_; }, 1));
    EXPECT_EQ(answerer.texts, std::vector<std::string>{"Exit from program?"});
}

// A whole analysis from the keyboard: Continue, the matrix accepted with
// Enter, the report in the viewer, its figure one key away in a window that
// Escape closes, leaving the viewer as it was.
TEST_F(WorksheetX11Test, AnalysisShowsItsFigureOneKeyAway)
{
    const char* rows[3][4] = {{"Recall", "100", "15", "85"}, {"Naming", "50", "10", "55"}, {"Age", "30", "5", "28"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) Grid()->item(r, c + 1)->setText(rows[r][c]);
    Field(2)->setFocus();
    // Enter answers a question only after Tab: the correlations left at 0
    // are confirmed with Yes's letter.
    MessageBoxAnswerer answerer({"alt+y", "alt+y", "alt+y"});
    {
        // The dialogs run their own event loops: they are answered from a
        // timer while the key that opened them is still being sent.
        ModalWindowAnswerer matrix([](QWidget* w) { return w->findChild<QWidget*>("frmMatrixSurface") != nullptr; },
                                   QStringLiteral("Return"));
        ASSERT_TRUE(XKeys({"alt+c"}));
        ASSERT_TRUE(WaitUntil([this] { return viewer_->isVisible() && viewer_->isActiveWindow(); }, 60000));
        EXPECT_EQ(matrix.answered, 1);
    }
    ASSERT_EQ(answerer.texts.size(), 3u);
    for (const std::string& text : answerer.texts) EXPECT_EQ(text.rfind("Do you want continue with cell", 0), 0u) << text;
    const ReportLines report = viewer_->Lines();
    ASSERT_EQ(viewer_->Figures().size(), 1u);
    EXPECT_EQ(viewer_->Figures()[0].names, (std::vector<std::string>{"Recall", "Naming", "Age"}));
    EXPECT_EQ(viewer_->Figures()[0].histogram.total, kAnalysisTrials);

    QString shown;
    bool viewVisible = false;
    ModalWindowAnswerer figure([](QWidget* w) { return qobject_cast<FigureWindow*>(w) != nullptr; },
                               QStringLiteral("Escape"), [&](QWidget* w) {
                                   shown = w->findChild<QComboBox*>("cboAnalysis")->currentText();
                                   viewVisible = w->findChild<QWidget*>("figureView")->isVisible();
                               });
    ASSERT_TRUE(WaitForXFocus(viewer_.get()));
    ASSERT_TRUE(XKeys({"alt+f"}));
    ASSERT_TRUE(WaitUntil([&figure] { return figure.answered == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(shown, "Analysis 1: Recall and Naming");
    EXPECT_TRUE(viewVisible);
    ASSERT_TRUE(WaitUntil([this] { return viewer_->isActiveWindow(); }));
    EXPECT_EQ(viewer_->Lines(), report);
}

} // namespace
