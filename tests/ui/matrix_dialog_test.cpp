// The correlation matrix dialog, driven through its real widgets.

#include "message_recorder.hpp"
#include "ui/Metrics_Papers.hpp"
#include "ui_helpers.hpp"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

// EnterPressesContinue compares this text by content, but ChecksTheTypedValue compares the pointer
// to pick the expected message type. An entry case must therefore name this constant: a separate
// literal with the same words might have another address and would then be expected as a Warning.
const char* const kRangeText = "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values";
// Expected for text that does not read as a number, such as "0.5x" or "x", while a number outside
// the range gets kRangeText.
const char* const kInvalidText =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
// Asked by Clear Data before it changes anything. With No the cells and the buffer stay as they
// are.
const char* const kClearText = "Clear data from matrix ?";
// The questions name a cell as (row,column), while the widgets are named column first: cell (2,1)
// here is the line edit mat1x2, and (3,2) is mat2x3.
const char* const kAsk21 = "Do you want continue with cell (2,1) set to the default value of '0.000'?";
const char* const kAsk31 = "Do you want continue with cell (3,1) set to the default value of '0.000'?";
const char* const kAsk32 = "Do you want continue with cell (3,2) set to the default value of '0.000'?";

// LeftOpen means that the dialog was still visible when the test's action ended. Run then leaves
// it itself, so this is never the dialog's own result.
enum class Outcome { Accepted, Cancelled, LeftOpen };

// The dialog's layout without names: cells 64 x 22 from (40, 50), row numbers
// from x 14, column numbers 6 below the last row; the labels lie on the
// matrix panel at (7, 5).
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 22;
// Column first and both counted from 1, in the dialog's coordinates. Column 2, row 3 gives x = 1 *
// 64 + 40 = 104 and y = 2 * 22 + 50 = 94.
QRect CellRect(int c, int r) { return {(c - 1) * kCellWidth + 40, (r - 1) * kCellHeight + 50, kCellWidth, kCellHeight}; }

// Finds a cell by its widget name, "mat", column, "x", row, or returns null when the dialog has
// none of that name. MatrixCell does the same lookup from the two numbers.
QLineEdit* Cell(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(name);
}

// The click is handled before this returns, with any message it raises, so a test may check the
// texts, the focus and the buffer on the next line. The name must be that of a button in the
// dialog.
void Press(QWidget* dialog, const char* button)
{
    dialog->findChild<QPushButton*>(button)->click();
}

// Each test gets a fixture of its own, so the recorded messages and the buffer start fresh. Within
// one test both carry over from one Run to the next.
class MatrixDialogTest : public ::testing::Test {
protected:
    // Writes the diagonal and nothing else. Other elements keep what they hold, so a test seeds
    // them separately, and repeated calls do not wipe earlier results.
    void SetIdentity(int n)
    {
        for (int i = 1; i <= n; ++i) buffer->at(i, i) = 1.0;
    }

    // Opens the dialog for n variables, lower triangle, runs `action` inside
    // it and, if the action left it open, leaves it with "Return to
    // Worksheet".
    Outcome Run(int n, const std::function<void(QDialog*)>& action, const QStringList& names = {})
    {
        // Set inside the modal callback and read after the dialog has returned, so it has to live
        // outside the lambda.
        bool leftOpen = false;
        // The callback must be registered before the dialog opens: ShowMatrixDialog returns when
        // the dialog has been left, and it is this callback that works the dialog in the meantime.
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            // A failed ASSERT leaves this lambda, not the test. The same holds for the ASSERTs
            // inside the actions, after which the code below still closes the dialog.
            ASSERT_NE(dialog, nullptr);
            action(dialog);
            // Has to be read before ReturnBtn is pressed, since that press hides the dialog too.
            leftOpen = dialog->isVisible();
            if (leftOpen) Press(dialog, "ReturnBtn");
        });
        // With no names the call omits the last argument, so the tests without names also cover
        // its default.
        const bool accepted = names.isEmpty()
                                  ? ShowMatrixDialog(*buffer, n, n, "Matrix Entry", "", "", nullptr, true)
                                  : ShowMatrixDialog(*buffer, n, n, "Matrix Entry", "", "", nullptr, true, names);
        // Checked first because a dialog closed by Run itself also comes back as not accepted and
        // would otherwise be reported as Cancelled.
        if (leftOpen) return Outcome::LeftOpen;
        return accepted ? Outcome::Accepted : Outcome::Cancelled;
    }

    // Keeps the order and the repeats of the messages, so that comparing with a list checks which
    // were shown, how often and in what sequence.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages.messages) texts.push_back(m.text);
        return texts;
    }

    // Its reply answers the questions the dialog asks. Set it before the press that raises the
    // question; it may change while the dialog is open.
    MessageRecorder messages;
    // Elements are addressed as at(column, row), so the lower triangle shown on screen is at(c, r)
    // with c < r, and at(r, c) is its mirror.
    std::unique_ptr<tMatrixBuffer> buffer = std::make_unique<tMatrixBuffer>();
};

TEST_F(MatrixDialogTest, BuildsTheLowerTriangleForThreeVariables)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [](QDialog* d) {
        EXPECT_EQ(d->objectName(), "SqMatFrm");
        EXPECT_EQ(d->windowTitle(), "Matrix Entry");
        EXPECT_EQ(d->size(), QSize(800, 600));
        EXPECT_EQ(d->minimumSize(), QSize(800, 600));
        // Equal minimum and maximum sizes keep the user from resizing the window. A matrix that is
        // too large scrolls instead.
        EXPECT_EQ(d->maximumSize(), QSize(800, 600));
        EXPECT_TRUE(d->isModal());
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);
        auto* scroller = d->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

        QStringList names;
        for (QLineEdit* e : d->findChildren<QLineEdit*>()) names << e->objectName();
        // Sorted so that the check does not depend on the order in which the cells were created.
        // Three variables give 3 * 4 / 2 = 6 cells, and none above the diagonal.
        names.sort();
        EXPECT_EQ(names, QStringList({"mat1x1", "mat1x2", "mat1x3", "mat2x2", "mat2x3", "mat3x3"}));

        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= r; ++c) {
                SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
                // The byte array made by toLatin1 lives until the end of this statement, which is
                // long enough because Cell needs the name during the lookup alone.
                QLineEdit* cell = Cell(d, QString("mat%1x%2").arg(c).arg(r).toLatin1());
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell, MatrixCell(c, r));
                // A cell's own position is relative to its parent, so it is mapped to the dialog
                // before it is compared with CellRect.
                EXPECT_EQ(QRect(cell->mapTo(d, QPoint(0, 0)), cell->size()), CellRect(c, r));
                EXPECT_TRUE(cell->toolTip().isEmpty());
                // Six characters are just enough for a sign and three decimals, as in "-0.999".
                EXPECT_EQ(cell->maxLength(), 6);
                // The tag is 0 until the user has agreed to leave the cell at zero and 1 from then
                // on; see ConfirmedCellsAreNotAskedAgainEvenAfterClearing.
                EXPECT_EQ(cell->property("tag").toInt(), 0);
                const bool diagonal = c == r;
                EXPECT_EQ(cell->text(), diagonal ? "1.000" : "0.000");
                // The diagonal is fixed at 1: it is shown in blue, cannot be edited and is passed
                // over by Tab and by the mouse focus.
                EXPECT_EQ(cell->isReadOnly(), diagonal);
                EXPECT_EQ(cell->focusPolicy(), diagonal ? Qt::NoFocus : Qt::StrongFocus);
                EXPECT_EQ(cell->palette().color(QPalette::Text) == QColor(Qt::blue), diagonal);
            }
        }
        // Column 2, row 1 lies above the diagonal, and column 4 does not exist for three
        // variables. Both give null rather than a neighbouring cell.
        EXPECT_EQ(MatrixCell(2, 1), nullptr);
        EXPECT_EQ(MatrixCell(4, 4), nullptr);

        auto* panel = d->findChild<QFrame*>("pnlMatrix");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(QRect(panel->mapTo(d, QPoint(0, 0)), panel->size()), QRect(7, 5, 780, 483));
        for (int i = 1; i <= 3; ++i) {
            auto* column = panel->findChild<QLabel*>(QString("lblColumn%1").arg(i));
            auto* row = panel->findChild<QLabel*>(QString("lblRow%1").arg(i));
            ASSERT_TRUE(column && row);
            EXPECT_EQ(column->text(), QString::number(i));
            // Label positions are relative to the panel at (7, 5). For column 1 the x is 40 - 7 =
            // 33. Row 3 ends at bottom() = 115, so the y is 115 + 1 + 6 - 5 = 117; the 1 is there
            // because bottom() is the last pixel inside the rectangle.
            EXPECT_EQ(column->geometry(), QRect(CellRect(i, 3).left() - 7, CellRect(i, 3).bottom() + 1 + 6 - 5, 64, 22));
            EXPECT_EQ(column->alignment(), Qt::AlignCenter);
            EXPECT_EQ(row->text(), QString::number(i));
            // The x of 7 is 14 in the dialog less the panel's 7, and the first row's y is 50 - 5 =
            // 45.
            EXPECT_EQ(row->geometry(), QRect(7, CellRect(1, i).top() - 5, 20, 22));
            EXPECT_TRUE(column->isVisible() && row->isVisible());
            // Without names the numbers stand alone.
            EXPECT_TRUE(column->toolTip().isEmpty());
            EXPECT_TRUE(row->toolTip().isEmpty());
            EXPECT_EQ(panel->findChild<QLabel*>(QString("lblColumnName%1").arg(i)), nullptr);
            EXPECT_EQ(panel->findChild<QLabel*>(QString("lblRowName%1").arg(i)), nullptr);
        }
        EXPECT_EQ(panel->findChild<QLabel*>("lblColumn4"), nullptr);
        auto* title = panel->findChild<QLabel*>("lblMatrixTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Matrix title");
        EXPECT_FALSE(title->isVisible());
        EXPECT_EQ(panel->findChild<QLabel*>("lblRowTitle1"), nullptr); // empty row title

        auto* buttons = d->findChild<QFrame*>("pnlButtons");
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(QRect(buttons->mapTo(d, QPoint(0, 0)), buttons->size()), QRect(7, 500, 780, 49));
        EXPECT_EQ(buttons->frameShadow(), QFrame::Sunken);
    });
    EXPECT_EQ(outcome, Outcome::LeftOpen);
    EXPECT_EQ(MatrixCell(1, 1), nullptr); // released with the dialog
    // The dialog is gone and not just hidden, so a later test cannot pick up this one by its name.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "SqMatFrm");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(MatrixDialogTest, ButtonsFollowTheCellsInTheTabOrder)
{
    SetIdentity(3);
    Run(3, [](QDialog* d) {
        const struct {
            const char* name;
            const char* caption;
            int left;
            bool isDefault; // pressed by Enter
        } expected[] = {{"CloseBtn", "&Continue", 16, true},
                        {"ClearBtn", "C&lear Data", 216, false},
                        {"ReturnBtn", "&Return to Worksheet", 416, false}};
        // The buttons are 200 apart and start 6 below the top of their panel, which is at y 500;
        // hence the common y of 506.
        for (const auto& e : expected) {
            auto* button = d->findChild<QPushButton*>(e.name);
            ASSERT_NE(button, nullptr) << e.name;
            EXPECT_EQ(button->text(), e.caption);
            EXPECT_EQ(button->isDefault(), e.isDefault) << e.name;
            EXPECT_EQ(QRect(button->mapTo(d, QPoint(0, 0)), button->size()), QRect(e.left, 506, 161, 37));
            EXPECT_EQ(button->font().pointSize(), 10);
            EXPECT_TRUE(button->font().bold());
        }

        // The dialog opens on the first cell that takes input.
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat1x2"));
        QStringList order;
        QWidget* w = Cell(d, "mat1x2");
        // The focus chain is a ring, so the walk ends when it is back at the first cell. Widgets
        // that do not take Tab, such as the diagonal cells, are in the ring as well and are
        // filtered out.
        do {
            if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Cell(d, "mat1x2"));
        // The cells follow column by column, the same order in which Continue checks them.
        EXPECT_EQ(order, QStringList({"mat1x2", "mat1x3", "mat2x3", "CloseBtn", "ClearBtn", "ReturnBtn"}));
    });
}

// For each number of variables, whether the scroll bars are expected. The cases lie on both sides
// of the two limits worked out below.
struct ScrollCase {
    int variables;
    bool horizontal;
    bool vertical;
};

class MatrixDialogScrollTest : public MatrixDialogTest, public ::testing::WithParamInterface<ScrollCase> {};

// The matrix panel (right edge 786, bottom 487) keeps 20 pixels right of the
// cells and below the column numbers, and the surface 13 right of the panel
// and 51 below the buttons. Width 40 + 64 n + 20 + 13 exceeds 800 from 12
// variables; height 50 + 22 n + 6 + 22 + 20 exceeds 488 from 18.
TEST_P(MatrixDialogScrollTest, ScrollBarsOnlyWhenTheMatrixDoesNotFit)
{
    const ScrollCase sc = GetParam();
    const int n = sc.variables;
    SetIdentity(n);
    Run(n, [&](QDialog* d) {
        EXPECT_EQ(d->size(), QSize(800, 600));
        auto* scroller = d->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), sc.horizontal);
        EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), sc.vertical);
        // Every cell can be scrolled into view.
        QLineEdit* last = MatrixCell(n, n);
        ASSERT_NE(last, nullptr);
        // Compares the cell's geometry with the scrolled surface and not with the visible part, so
        // it holds for cells that are out of sight at first.
        EXPECT_TRUE(scroller->widget()->rect().contains(last->geometry()));

        // The panel holds the whole matrix and its labels, and the buttons
        // stay below it, so nothing is clipped or covered.
        auto* panel = d->findChild<QFrame*>("pnlMatrix");
        auto* buttons = d->findChild<QFrame*>("pnlButtons");
        ASSERT_TRUE(panel && buttons);
        EXPECT_EQ(panel->pos(), QPoint(7, 5));
        // The cell at the bottom left and the one at the bottom right stand for the whole matrix:
        // nothing reaches lower or further right than they do.
        EXPECT_TRUE(panel->geometry().contains(MatrixCell(1, n)->geometry()));
        EXPECT_TRUE(panel->geometry().contains(last->geometry()));
        for (const QString& name : {QString("lblColumn%1").arg(n), QString("lblRow%1").arg(n)}) {
            auto* label = panel->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr) << name.toStdString();
            // The labels are children of the panel and so are compared with its rect(), which
            // starts at (0, 0). The cells above are compared with its geometry().
            EXPECT_TRUE(panel->rect().contains(label->geometry())) << name.toStdString();
        }
        // The buttons move down with the panel. At its smallest the panel ends at 487, which puts
        // them at 487 + 13 = 500, as in the test with three variables.
        EXPECT_EQ(buttons->geometry(), QRect(7, panel->geometry().bottom() + 13, 780, 49));
        for (const char* name : {"CloseBtn", "ClearBtn", "ReturnBtn"})
            EXPECT_EQ(d->findChild<QPushButton*>(name)->geometry().top(), buttons->geometry().top() + 6) << name;
        // The surface never gets smaller than the dialog. For a small matrix both terms meet
        // exactly: 786 + 14 = 800 across, and 548 + 52 = 600 down.
        EXPECT_EQ(scroller->widget()->size(),
                  QSize(std::max(800, panel->geometry().right() + 14), std::max(600, buttons->geometry().bottom() + 52)));
        // A matrix that fits does not shrink the panel, whose lower edge stays where it is for
        // three variables; the same goes for the right edge below.
        if (!sc.vertical) {
            EXPECT_EQ(panel->geometry().bottom(), 487);
        }
        if (!sc.horizontal) {
            EXPECT_EQ(panel->geometry().right(), 786);
        }
    });
}

// The limits by the sums above: 11 variables need 40 + 704 + 33 = 777 of 800 across and 12 need
// 841. Downwards, 17 need 50 + 374 + 48 = 472 of 488 and 18 need 494.
INSTANTIATE_TEST_SUITE_P(Sizes, MatrixDialogScrollTest,
                         ::testing::Values(ScrollCase{2, false, false}, ScrollCase{7, false, false},
                                           ScrollCase{11, false, false}, ScrollCase{12, true, false},
                                           ScrollCase{17, true, false}, ScrollCase{18, true, true},
                                           ScrollCase{50, true, true}));

TEST_F(MatrixDialogTest, IdentityAsksTheZeroQuestionOncePerCellInColumnOrder)
{
    SetIdentity(3);
    messages.reply = MsgResult::Yes;
    EXPECT_EQ(Run(3, [](QDialog* d) { Press(d, "CloseBtn"); }), Outcome::Accepted);
    // One question per untouched zero, down the first column and then the second. The diagonal is
    // not asked about.
    ASSERT_EQ(Texts(), (std::vector<std::string>{kAsk21, kAsk31, kAsk32}));
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.type, MsgType::Confirm);
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    }
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(buffer->at(c, r), c == r ? 1.0 : 0.0) << c << "," << r;
}

TEST_F(MatrixDialogTest, NoStopsOnTheCellAndTheQuestionComesBackNextTime)
{
    SetIdentity(3);
    // With No the first question ends the pass, so the cells after it are not reached.
    messages.reply = MsgResult::No;
    Outcome outcome = Run(3, [&](QDialog* d) {
        Press(d, "CloseBtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Texts(), std::vector<std::string>{kAsk21});
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat1x2"));
        // The whole entry is selected, so that typing replaces it.
        EXPECT_EQ(Cell(d, "mat1x2")->selectedText(), "0.000");
        // The refusal leaves the tag at 0, and that is why the next Continue asks about this cell
        // again.
        EXPECT_EQ(Cell(d, "mat1x2")->property("tag").toInt(), 0);

        // The reply changes while the dialog is still open, so the second press begins a new pass
        // in the same dialog, this time confirmed throughout.
        messages.reply = MsgResult::Yes;
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kAsk21, kAsk21, kAsk31, kAsk32}));
}

TEST_F(MatrixDialogTest, ConfirmedCellsAreNotAskedAgainEvenAfterClearing)
{
    SetIdentity(3);
    messages.reply = MsgResult::Yes;
    Outcome outcome = Run(3, [&](QDialog* d) {
        // A bad entry in the last cell makes the first Continue stop after the two cells before it
        // have been confirmed, with the dialog still open.
        Cell(d, "mat2x3")->setText("x");
        Press(d, "CloseBtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat2x3"));
        EXPECT_EQ(Cell(d, "mat1x2")->property("tag").toInt(), 1);
        EXPECT_EQ(Cell(d, "mat1x3")->property("tag").toInt(), 1);

        Press(d, "ClearBtn");
        // Clearing puts the bad cell back to zero but does not reset the tags of the other two.
        EXPECT_EQ(Cell(d, "mat2x3")->text(), "0.000");
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    // The first pass confirms (2,1) and (3,1) and stops at the bad entry. After the clearing only
    // (3,2) is asked about, as it had not been confirmed before.
    EXPECT_EQ(Texts(), (std::vector<std::string>{kAsk21, kAsk31, kInvalidText, kClearText, kAsk32}));
}

// One text typed into a single cell and what Continue makes of it. For a refused text the value is
// not used.
struct EntryCase {
    const char* text;
    const char* message; // null: accepted without any message
    double value;        // the value stored when accepted
};

class MatrixDialogEntryTest : public MatrixDialogTest, public ::testing::WithParamInterface<EntryCase> {};

// The text typed at row 2, column 1; the other two cells hold 0.1 and 0.2.
TEST_P(MatrixDialogEntryTest, ChecksTheTypedValue)
{
    const EntryCase ec = GetParam();
    SetIdentity(3);
    Outcome outcome = Run(3, [&](QDialog* d) {
        QLineEdit* cell = Cell(d, "mat1x2");
        cell->setText(ec.text);
        // The other two cells get values that raise no question or refusal, so that any message
        // comes from the cell under test.
        Cell(d, "mat1x3")->setText("0.1");
        Cell(d, "mat2x3")->setText("0.2");
        Press(d, "CloseBtn");
        if (ec.message) {
            EXPECT_EQ(d->focusWidget(), cell);
            EXPECT_EQ(cell->selectedText(), ec.text);
        }
    });
    if (ec.message) {
        EXPECT_EQ(outcome, Outcome::LeftOpen);
        // Must stop the test on failure, because the checks below read the first message.
        ASSERT_EQ(Texts(), std::vector<std::string>{ec.message});
        // A comparison of pointers, not of text: it works because the cases were built from the
        // constants themselves.
        const MsgType type = ec.message == kRangeText ? MsgType::Information : MsgType::Warning;
        EXPECT_EQ(messages.messages[0].type, type);
        EXPECT_EQ(messages.messages[0].buttons, MsgButtons::OK);
        // A refused entry does not reach the buffer, which keeps the zero it held before.
        EXPECT_EQ(buffer->at(1, 2), 0.0);
    } else {
        EXPECT_EQ(outcome, Outcome::Accepted);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_DOUBLE_EQ(buffer->at(1, 2), ec.value);
        // Exact equality, unlike the line above: the mirror is to hold the very same number, not
        // one that was parsed separately.
        EXPECT_EQ(buffer->at(2, 1), buffer->at(1, 2));
    }
}

// The range leaves out its ends, so 1 and -1 are refused while 0.999 passes. A comma serves as the
// decimal point, a leading plus does not read as a number, and "0" or an empty cell is stored as 0
// without the question that an untouched "0.000" raises.
INSTANTIATE_TEST_SUITE_P(
    Entries, MatrixDialogEntryTest,
    ::testing::Values(EntryCase{"1.000", kRangeText, 0}, EntryCase{"1", kRangeText, 0},
                      EntryCase{"-1", kRangeText, 0}, EntryCase{"-1.5", kRangeText, 0},
                      EntryCase{"0.999", nullptr, 0.999}, EntryCase{"-0.999", nullptr, -0.999},
                      EntryCase{"0", nullptr, 0}, EntryCase{"", nullptr, 0}, EntryCase{"0,5", nullptr, 0.5},
                      EntryCase{"0.5x", kInvalidText, 0}, EntryCase{"+0.5", kInvalidText, 0}));

TEST_F(MatrixDialogTest, RefusalStopsAtTheFirstBadCellInColumnOrder)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [&](QDialog* d) {
        Cell(d, "mat1x2")->setText("0.5");
        Cell(d, "mat1x3")->setText("0.25");
        // The last cell in column order, so that two good cells come before the stop. -1 is a
        // valid number but lies on the edge of the range.
        Cell(d, "mat2x3")->setText("-1");
        Press(d, "CloseBtn");
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat2x3"));
    });
    EXPECT_EQ(outcome, Outcome::LeftOpen);
    EXPECT_EQ(Texts(), std::vector<std::string>{kRangeText});
    // Cells handled before the stop are already stored.
    EXPECT_EQ(buffer->at(1, 2), 0.5);
    // Read through the mirror: each cell is stored on both sides as it is handled, not when the
    // whole matrix has passed.
    EXPECT_EQ(buffer->at(3, 1), 0.25);
    EXPECT_EQ(buffer->at(2, 3), 0.0);
}

TEST_F(MatrixDialogTest, AcceptedValuesAreStoredAndMirrored)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [](QDialog* d) {
        Cell(d, "mat1x2")->setText("0.5");
        Cell(d, "mat1x3")->setText("0.25");
        Cell(d, "mat2x3")->setText("-0.125");
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_TRUE(messages.messages.empty());
    // Indexed as [column - 1][row - 1]. These values are exact in binary, so they can be compared
    // without a tolerance.
    const double expected[3][3] = {{1, 0.5, 0.25}, {0.5, 1, -0.125}, {0.25, -0.125, 1}};
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(buffer->at(c, r), expected[c - 1][r - 1]) << c << "," << r;
}

TEST_F(MatrixDialogTest, ShowsTheSeededMatrixWithThreeDecimals)
{
    SetIdentity(3);
    buffer->at(1, 2) = 0.25;     // row 2, column 1
    // This differs from its mirror on purpose: the dialog shows and reads the lower triangle, and
    // accepting replaces this 0.9 with the 0.25 of row 2, column 1.
    buffer->at(2, 1) = 0.9;      // row 1, column 2: not shown
    buffer->at(1, 3) = -0.5;
    buffer->at(2, 3) = 0.123456;
    Outcome outcome = Run(3, [](QDialog* d) {
        EXPECT_EQ(Cell(d, "mat1x2")->text(), "0.250");
        EXPECT_EQ(Cell(d, "mat1x3")->text(), "-0.500");
        EXPECT_EQ(Cell(d, "mat2x3")->text(), "0.123");
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    // The values read back are those shown, except that a value with more
    // decimals than shown (computed from raw data), left as shown, keeps them.
    EXPECT_EQ(buffer->at(2, 1), 0.25);
    // The cell showed "0.123" and was left alone, so the stored 0.123456 survives instead of being
    // cut to what was on screen.
    EXPECT_EQ(buffer->at(2, 3), 0.123456);
    EXPECT_EQ(buffer->at(3, 2), 0.123456);

    // Edited, it reads as typed.
    buffer->at(2, 3) = 0.123456;
    // Opens on the same buffer again, where row 3, column 1 holds -0.5. A text of "0.123" there is
    // a new entry and reads as exactly that.
    outcome = Run(3, [](QDialog* d) {
        Cell(d, "mat2x3")->setText("0.12");
        Cell(d, "mat1x3")->setText("0.123");
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_DOUBLE_EQ(buffer->at(2, 3), 0.12);
    EXPECT_DOUBLE_EQ(buffer->at(1, 3), 0.123);
}

TEST_F(MatrixDialogTest, ClearDataAsksFirstAndZeroesTheLowerTriangle)
{
    SetIdentity(3);
    // Both halves are filled so that the checks at the end can tell which of them the clearing
    // touches.
    buffer->at(1, 2) = buffer->at(2, 1) = 0.25;
    buffer->at(1, 3) = buffer->at(3, 1) = -0.5;
    buffer->at(2, 3) = buffer->at(3, 2) = 0.75;
    const char* const names[] = {"mat1x1", "mat1x2", "mat2x2", "mat1x3", "mat2x3", "mat3x3"};
    Outcome outcome = Run(3, [&](QDialog* d) {
        auto texts = [&] {
            QStringList t;
            for (const char* n : names) t << Cell(d, n)->text();
            return t;
        };
        messages.reply = MsgResult::No;
        Press(d, "ClearBtn");
        EXPECT_EQ(texts(), QStringList({"1.000", "0.250", "1.000", "-0.500", "0.750", "1.000"}));
        // A refused clearing leaves the buffer alone as well as the texts.
        EXPECT_EQ(buffer->at(1, 2), 0.25);

        messages.reply = MsgResult::Yes;
        Press(d, "ClearBtn");
        EXPECT_EQ(texts(), QStringList({"1.000", "0.000", "1.000", "0.000", "0.000", "1.000"}));
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_EQ(outcome, Outcome::LeftOpen);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kClearText, kClearText}));
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.type, MsgType::Confirm);
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    }
    // The lower triangle is cleared; the mirrored elements and the diagonal stay.
    EXPECT_EQ(buffer->at(1, 2), 0.0);
    // Clearing writes to the buffer at once: the zeroes are there although the dialog was then
    // left by Return to Worksheet.
    EXPECT_EQ(buffer->at(1, 3), 0.0);
    EXPECT_EQ(buffer->at(2, 3), 0.0);
    // The mirror still holds the old value. It is brought into line when Continue stores the cell,
    // as the test of the seeded matrix shows.
    EXPECT_EQ(buffer->at(2, 1), 0.25);
    EXPECT_EQ(buffer->at(3, 1), -0.5);
    EXPECT_EQ(buffer->at(3, 2), 0.75);
    EXPECT_EQ(buffer->at(2, 2), 1.0);
}

TEST_F(MatrixDialogTest, ReturnToWorksheetCancelsWithoutStoring)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [](QDialog* d) {
        // The text stays in the line edit until Continue stores it, so leaving by this button
        // drops it.
        Cell(d, "mat1x2")->setText("0.5");
        Press(d, "ReturnBtn");
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_EQ(buffer->at(1, 2), 0.0);
    EXPECT_EQ(buffer->at(2, 1), 0.0);
    EXPECT_TRUE(messages.messages.empty());
}

// Escape, in a cell or on the dialog, and a close request leave the dialog as
// Return to Worksheet does: nothing is stored and nothing asked.
TEST_F(MatrixDialogTest, EscapeAndCloseRequestsReturnToTheWorksheet)
{
    // Three ways out, each run on a dialog of its own. A line edit does not use Escape itself, so
    // the key pressed in a cell goes on to the dialog.
    const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> ways = {
        {"close", [](QDialog* d) { EXPECT_TRUE(d->close()); }},
        {"Escape in a cell", [](QDialog* d) { QTest::keyClick(Cell(d, "mat1x3"), Qt::Key_Escape); }},
        {"Escape on the dialog", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        SetIdentity(3);
        Outcome outcome = Run(3, [&](QDialog* d) {
            // Without a changed cell the checks below could not tell leaving from storing, since
            // the buffer would hold 0 either way.
            Cell(d, "mat1x2")->setText("0.5");
            Cell(d, "mat1x3")->setFocus();
            leave(d);
        });
        EXPECT_EQ(outcome, Outcome::Cancelled);
        EXPECT_EQ(buffer->at(1, 2), 0.0);
        EXPECT_EQ(buffer->at(2, 1), 0.0);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// One key press on one focused widget, with the outcome and the messages expected from it, in
// order.
struct EnterCase {
    const char* label;
    const char* focus; // the widget with the focus when Enter is pressed
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text21; // typed at row 2, column 1
    Outcome outcome;
    std::vector<std::string> messages;
};

class MatrixDialogEnterTest : public MatrixDialogTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter does what clicking "Continue" does, from any cell; on another focused
// button it presses that button.
TEST_P(MatrixDialogEnterTest, EnterPressesContinue)
{
    const EnterCase ec = GetParam();
    SetIdentity(3);
    // No is what keeps the dialog open in the two cases that raise a question: the unconfirmed
    // zero and Clear Data.
    messages.reply = MsgResult::No;
    Outcome outcome = Run(3, [&](QDialog* d) {
        Cell(d, "mat1x2")->setText(ec.text21);
        Cell(d, "mat1x3")->setText("0.25");
        Cell(d, "mat2x3")->setText("-0.125");
        auto* target = d->findChild<QWidget*>(ec.focus);
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        // The key is sent to this widget, so the test would prove nothing about focus if the
        // widget had not taken it.
        ASSERT_EQ(d->focusWidget(), target);
        QTest::keyClick(target, ec.key, ec.modifiers);
        // Checks the focus just for the range refusal. Messages are strings here, so this compares
        // their text, and the test for an empty list has to come before the first element is read.
        if (ec.outcome == Outcome::LeftOpen && !ec.messages.empty() && ec.messages[0] == kRangeText) {
            // Refused as by "Continue": the bad cell has the focus.
            EXPECT_EQ(d->focusWidget(), Cell(d, "mat1x2"));
            EXPECT_EQ(Cell(d, "mat1x2")->selectedText(), ec.text21);
        }
    });
    EXPECT_EQ(outcome, ec.outcome);
    EXPECT_EQ(Texts(), ec.messages);
    if (ec.outcome == Outcome::Accepted) {
        const double expected[3][3] = {{1, 0.5, 0.25}, {0.5, 1, -0.125}, {0.25, -0.125, 1}};
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 3; ++r) EXPECT_EQ(buffer->at(c, r), expected[c - 1][r - 1]) << c << "," << r;
    } else {
        // A cancelled, refused or unconfirmed dialog leaves the typed 0.5 out of the buffer.
        EXPECT_EQ(buffer->at(1, 2), 0.0);
        EXPECT_EQ(buffer->at(2, 1), 0.0);
    }
}

// The main Enter key and the one on the keypad have different key codes, so both are tried. From a
// cell they press the default button, Continue; a focused button takes the key itself.
INSTANTIATE_TEST_SUITE_P(
    Keys, MatrixDialogEnterTest,
    ::testing::Values(
        EnterCase{"ReturnInTheFirstCell", "mat1x2", Qt::Key_Return, Qt::NoModifier, "0.5", Outcome::Accepted, {}},
        EnterCase{"KeypadEnterInTheLastCell", "mat2x3", Qt::Key_Enter, Qt::KeypadModifier, "0.5", Outcome::Accepted, {}},
        EnterCase{"ReturnOnAnOutOfRangeEntry", "mat2x3", Qt::Key_Return, Qt::NoModifier, "1.5", Outcome::LeftOpen,
                  {kRangeText}},
        EnterCase{"ReturnOnAnUnconfirmedZero", "mat1x3", Qt::Key_Return, Qt::NoModifier, "0.000", Outcome::LeftOpen,
                  {kAsk21}},
        EnterCase{"ReturnOnContinue", "CloseBtn", Qt::Key_Return, Qt::NoModifier, "0.5", Outcome::Accepted, {}},
        EnterCase{"ReturnOnClearData", "ClearBtn", Qt::Key_Return, Qt::NoModifier, "0.5", Outcome::LeftOpen,
                  {kClearText}},
        EnterCase{"ReturnOnReturnToWorksheet", "ReturnBtn", Qt::Key_Return, Qt::NoModifier, "0.5",
                  Outcome::Cancelled, {}}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.label); });

// A letter pressed with Alt, the button it belongs to, and what that button then does.
struct AcceleratorCase {
    const char* label;
    Qt::Key key;
    const char* button;
    Outcome outcome;
    std::vector<std::string> messages;
};

class MatrixDialogAcceleratorTest : public MatrixDialogTest,
                                    public ::testing::WithParamInterface<AcceleratorCase> {};

// Alt with the underlined letter presses the button, also while a cell has
// the focus. The button goes down at once and clicks as it comes back up, a
// moment later, as it does for any keyboard shortcut.
TEST_P(MatrixDialogAcceleratorTest, AltAndTheLetterPressTheButton)
{
    const AcceleratorCase ac = GetParam();
    SetIdentity(3);
    // Clear Data asks and gets No, so the cell's "0.25" is still there for the check that the
    // letter was not typed.
    messages.reply = MsgResult::No;
    Outcome outcome = Run(3, [&](QDialog* d) {
        Cell(d, "mat1x2")->setText("0.5");
        Cell(d, "mat1x3")->setText("0.25");
        Cell(d, "mat2x3")->setText("-0.125");
        QLineEdit* cell = Cell(d, "mat1x3");
        cell->setFocus(Qt::TabFocusReason);
        // Qt matches shortcuts for the active window, so the key must wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        auto* button = d->findChild<QPushButton*>(ac.button);
        ASSERT_NE(button, nullptr);
        QTest::keyClick(cell, ac.key, Qt::AltModifier);
        EXPECT_TRUE(button->isDown());
        // The click comes from a timer, so events have to run. If the action returned earlier, Run
        // would find the dialog still visible and report LeftOpen in each case.
        ASSERT_TRUE(WaitUntil([button] { return !button->isDown(); }));
        if (ac.outcome == Outcome::LeftOpen) {
            EXPECT_EQ(cell->text(), "0.25"); // the letter was not typed
        }
    });
    EXPECT_EQ(outcome, ac.outcome);
    EXPECT_EQ(Texts(), ac.messages);
    EXPECT_EQ(buffer->at(1, 2), ac.outcome == Outcome::Accepted ? 0.5 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MatrixDialogAcceleratorTest,
                         ::testing::Values(AcceleratorCase{"AltC_Continue", Qt::Key_C, "CloseBtn", Outcome::Accepted, {}},
                                           AcceleratorCase{"AltL_ClearData", Qt::Key_L, "ClearBtn", Outcome::LeftOpen,
                                                           {kClearText}},
                                           AcceleratorCase{"AltR_ReturnToWorksheet", Qt::Key_R, "ReturnBtn",
                                                           Outcome::Cancelled, {}}),
                         [](const ::testing::TestParamInfo<AcceleratorCase>& info) {
                             // The label becomes part of the test's name, so it may hold letters,
                             // digits and underscores and must differ from the others in its
                             // suite.
                             return std::string(info.param.label);
                         });

// The room a line edit has for its text: inside its frame, less its own
// margins of 2 across and 1 down.
QRect TextArea(const QLineEdit* cell)
{
    // Asks the style for the contents of a sunken, framed field, so the result follows whichever
    // style and frame width are in use.
    QStyleOptionFrame option;
    option.initFrom(cell);
    option.rect = cell->rect();
    option.lineWidth = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, cell);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return cell->style()->subElementRect(QStyle::SE_LineEditContents, &option, cell).adjusted(2, 1, -2, -1);
}

// The widest entries show whole, with a digit's width and the cursor to
// spare, in every cell: the minus sign never scrolls out of sight.
TEST_F(MatrixDialogTest, EveryCellShowsTheWidestEntryWithRoomToSpare)
{
    SetIdentity(7);
    // Starts below the diagonal and gives each editable cell a six-character value, the most a
    // cell accepts.
    for (int c = 1; c <= 7; ++c)
        for (int r = c + 1; r <= 7; ++r) buffer->at(c, r) = -0.123;
    Run(7, [](QDialog*) {
        for (int r = 1; r <= 7; ++r) {
            for (int c = 1; c <= r; ++c) {
                SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
                QLineEdit* cell = MatrixCell(c, r);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->text(), c == r ? "1.000" : "-0.123");
                // Wide enough for the system's font: it is not made smaller.
                EXPECT_EQ(QFontInfo(cell->font()).pixelSize(), QFontInfo(QApplication::font(cell)).pixelSize());
                EXPECT_EQ(cell->font().stretch(), QApplication::font(cell).stretch());
                const QRect area = TextArea(cell);
                const QFontMetrics metrics(cell->font());
                // The text, one more digit and a pixel for the cursor must fit. Both texts have
                // the same length but may differ in width where the font's digits do.
                for (const char* widest : {"-0.123", "-0.000"})
                    EXPECT_LE(metrics.horizontalAdvance(widest) + metrics.horizontalAdvance('0') + 1, area.width())
                        << widest;
                EXPECT_LE(metrics.height(), area.height());
                // Painted with the cursor at the end, the text still starts
                // at the left edge: nothing has scrolled.
                cell->setCursorPosition(cell->text().size());
                // Painting is what makes a line edit scroll to its cursor, so the check below
                // needs the cell to be drawn first.
                cell->grab();
                // The point lies just inside the left edge. Character 0 there means no scrolling;
                // had the text moved, a later position would come back.
                EXPECT_EQ(cell->cursorPositionAt(QPoint(area.left() + 1, area.center().y())), 0);
            }
        }
    });
}

// The names handed to the dialog and those it is expected to show. The second list needs an entry
// for each of the three variables, as the test indexes it without a check.
struct NameCase {
    const char* label;
    QStringList given;
    QStringList shown; // per variable; empty: the number alone
};

class MatrixDialogNameTest : public MatrixDialogTest, public ::testing::WithParamInterface<NameCase> {};

// Each row and column shows its variable's name beside its number, with the
// name as the tooltip of both; a cell's tooltip names its pair.
TEST_P(MatrixDialogNameTest, RowsAndColumnsCarryTheNames)
{
    const NameCase nc = GetParam();
    SetIdentity(3);
    Run(
        3,
        [&](QDialog* d) {
            auto* panel = d->findChild<QFrame*>("pnlMatrix");
            ASSERT_NE(panel, nullptr);
            for (int i = 1; i <= 3; ++i) {
                SCOPED_TRACE(testing::Message() << "variable " << i);
                const QString name = nc.shown[i - 1];
                auto* row = panel->findChild<QLabel*>(QString("lblRow%1").arg(i));
                auto* column = panel->findChild<QLabel*>(QString("lblColumn%1").arg(i));
                ASSERT_TRUE(row && column);
                EXPECT_EQ(row->text(), QString::number(i));
                EXPECT_EQ(column->text(), QString::number(i));
                // For an unnamed variable this expects an empty tooltip, and the number is still
                // shown.
                EXPECT_EQ(row->toolTip(), name);
                EXPECT_EQ(column->toolTip(), name);
                auto* rowName = panel->findChild<QLabel*>(QString("lblRowName%1").arg(i));
                auto* columnName = panel->findChild<QLabel*>(QString("lblColumnName%1").arg(i));
                if (name.isEmpty()) {
                    EXPECT_EQ(rowName, nullptr);
                    EXPECT_EQ(columnName, nullptr);
                    // Without a name there is no name label, so there is no position to compare.
                    continue;
                }
                ASSERT_TRUE(rowName && columnName);
                for (QLabel* label : {rowName, columnName}) {
                    EXPECT_EQ(label->text(), name);
                    EXPECT_EQ(label->toolTip(), name);
                    EXPECT_TRUE(label->isVisible());
                }
                // The row's name lies between its number and its first cell,
                // level with the cells; the column's under its number,
                // across the column.
                const QRect rowRect = QRect(row->mapTo(d, QPoint(0, 0)), row->size());
                const QRect rowNameRect = QRect(rowName->mapTo(d, QPoint(0, 0)), rowName->size());
                const QRect firstCell = QRect(MatrixCell(1, i)->mapTo(d, QPoint(0, 0)), MatrixCell(1, i)->size());
                EXPECT_LT(rowRect.right(), rowNameRect.left());
                EXPECT_LT(rowNameRect.right(), firstCell.left());
                EXPECT_EQ(rowNameRect.top(), firstCell.top());
                EXPECT_EQ(rowRect.top(), firstCell.top());
                const QRect columnRect = QRect(column->mapTo(d, QPoint(0, 0)), column->size());
                const QRect columnNameRect = QRect(columnName->mapTo(d, QPoint(0, 0)), columnName->size());
                // Row 3 is the last one, so the cell of this column in that row is the one right
                // above the column's number.
                const QRect lastCell = QRect(MatrixCell(i, 3)->mapTo(d, QPoint(0, 0)), MatrixCell(i, 3)->size());
                EXPECT_EQ(columnRect.left(), lastCell.left());
                EXPECT_EQ(columnNameRect.left(), lastCell.left());
                EXPECT_EQ(columnNameRect.width(), lastCell.width());
                EXPECT_GT(columnRect.top(), lastCell.bottom());
                EXPECT_GT(columnNameRect.top(), columnRect.bottom());
            }
            // The widget name gives the column first, the two numbers after it the row first:
            // mat1x3 is row 3, column 1.
            const struct {
                const char* cell;
                int row, column;
            } pairs[] = {{"mat1x1", 1, 1}, {"mat1x2", 2, 1}, {"mat1x3", 3, 1}, {"mat2x3", 3, 2}};
            for (const auto& p : pairs) {
                const QString rowName = nc.shown[p.row - 1], columnName = nc.shown[p.column - 1];
                QString expected;
                // A diagonal cell pairs a variable with itself and shows the name once. For the
                // others the row comes first, as in "Naming with Memory" for mat1x2. If either
                // name is blank there is no tooltip.
                if (p.row == p.column) expected = rowName;
                else if (!rowName.isEmpty() && !columnName.isEmpty()) expected = rowName + " with " + columnName;
                EXPECT_EQ(Cell(d, p.cell)->toolTip(), expected) << p.cell;
            }
        },
        nc.given);
}

// Names are trimmed, and one that is blank or left out at the end of the list counts as no name.
// In the third case mat1x3 still reads "Cov 1 with Y1", while the two pairs with variable 2 stay
// empty.
INSTANTIATE_TEST_SUITE_P(
    Names, MatrixDialogNameTest,
    ::testing::Values(NameCase{"Defaults", {"Y1", "Y2", "Cov 1"}, {"Y1", "Y2", "Cov 1"}},
                      NameCase{"Typed", {"Memory", "Naming", "Age"}, {"Memory", "Naming", "Age"}},
                      NameCase{"TrimmedAndBlank", {"  Y1 ", "", "Cov 1\t"}, {"Y1", "", "Cov 1"}},
                      NameCase{"FewerThanTheVariables", {"Y1"}, {"Y1", "", ""}},
                      NameCase{"None", {}, {"", "", ""}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// A long name is cut short with an ellipsis to fit its label (at most 180
// pixels beside the row, the cell's width less 4 under the column) and shown
// whole in the tooltips; the other rows' names line up with it.
TEST_F(MatrixDialogTest, LongNamesAreShortenedAndWholeInTheirTooltips)
{
    const QString longName = "Verbal fluency, letters F, A and S, total words in three minutes";
    SetIdentity(3);
    Run(
        3,
        [&](QDialog* d) {
            auto* panel = d->findChild<QFrame*>("pnlMatrix");
            ASSERT_NE(panel, nullptr);
            auto* rowName = panel->findChild<QLabel*>("lblRowName2");
            auto* columnName = panel->findChild<QLabel*>("lblColumnName2");
            ASSERT_TRUE(rowName && columnName);
            EXPECT_EQ(rowName->width(), 180);
            EXPECT_EQ(columnName->width(), 64);
            // The column's label is as wide as its cell, 64, but its text may take up just 60 of
            // that.
            const struct {
                QLabel* label;
                int room;
            } shortened[] = {{rowName, 180}, {columnName, 60}};
            for (const auto& s : shortened) {
                EXPECT_TRUE(s.label->text().endsWith(QChar(0x2026))) << s.label->text().toStdString();
                // Without the ellipsis the rest must be the start of the name, so the text is cut
                // at its end and not in the middle.
                EXPECT_TRUE(longName.startsWith(s.label->text().chopped(1))) << s.label->text().toStdString();
                EXPECT_LE(s.label->fontMetrics().horizontalAdvance(s.label->text()), s.room);
                EXPECT_EQ(s.label->toolTip(), longName);
            }
            EXPECT_EQ(panel->findChild<QLabel*>("lblRow2")->toolTip(), longName);
            // The tooltip is built from the full name, not from the shortened text of the label.
            EXPECT_EQ(Cell(d, "mat1x2")->toolTip(), longName + " with Y1");
            // The short names fit whole, in the same column as the long one.
            for (int i : {1, 3}) {
                auto* label = panel->findChild<QLabel*>(QString("lblRowName%1").arg(i));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), i == 1 ? "Y1" : "Cov 1");
                EXPECT_EQ(label->geometry().left(), rowName->geometry().left());
                // The labels share one width, set by the longest name, which is why "Y1" also gets
                // 180.
                EXPECT_EQ(label->width(), 180);
            }
            // The cells move right to make room for the names. The label's right edge is mapped
            // into the coordinates of the cells' parent, as the two do not have the same parent.
            EXPECT_GT(MatrixCell(1, 1)->geometry().left(), rowName->mapTo(MatrixCell(1, 1)->parentWidget(),
                                                                             QPoint(rowName->width(), 0)).x());
        },
        {"Y1", longName, "Cov 1"});
}

} // namespace
