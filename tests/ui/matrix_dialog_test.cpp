// The correlation matrix dialog, driven through its real widgets.

#include "Metrics_Papers.hpp"
#include "message_recorder.hpp"
#include "ui_helpers.hpp"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kRangeText = "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values";
const char* const kInvalidText =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
const char* const kClearText = "Clear data from matrix ?";
const char* const kAsk21 = "Do you want continue with cell (2,1) set to the default value of '0.000'?";
const char* const kAsk31 = "Do you want continue with cell (3,1) set to the default value of '0.000'?";
const char* const kAsk32 = "Do you want continue with cell (3,2) set to the default value of '0.000'?";

enum class Outcome { Accepted, Cancelled, LeftOpen };

QLineEdit* Cell(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(name);
}

void Press(QWidget* dialog, const char* button)
{
    dialog->findChild<QPushButton*>(button)->click();
}

class MatrixDialogTest : public ::testing::Test {
protected:
    void SetIdentity(int n)
    {
        for (int i = 1; i <= n; ++i) buffer->at(i, i) = 1.0;
    }

    // Opens the dialog for n variables, lower triangle, runs `action` inside
    // it and, if the action left it open, leaves it with "Return to
    // Worksheet".
    Outcome Run(int n, const std::function<void(QDialog*)>& action)
    {
        bool leftOpen = false;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            action(dialog);
            leftOpen = dialog->isVisible();
            if (leftOpen) Press(dialog, "ReturnBtn");
        });
        tMatrixBuffer* shown = buffer.get();
        ShowMatrixDialog(shown, n, n, "Matrix Entry", "", "", nullptr, true);
        if (leftOpen) return Outcome::LeftOpen;
        return MatrixDialogCancelled ? Outcome::Cancelled : Outcome::Accepted;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages.messages) texts.push_back(m.text);
        return texts;
    }

    MessageRecorder messages;
    std::unique_ptr<tMatrixBuffer> buffer = std::make_unique<tMatrixBuffer>();
};

TEST_F(MatrixDialogTest, BuildsTheLowerTriangleForThreeVariables)
{
    SetIdentity(3);
    MatrixDialogCancelled = true; // reset by every opening
    Outcome outcome = Run(3, [](QDialog* d) {
        EXPECT_FALSE(MatrixDialogCancelled);
        EXPECT_EQ(d->objectName(), "SqMatFrm");
        EXPECT_EQ(d->windowTitle(), "Matrix Entry");
        EXPECT_EQ(d->size(), QSize(800, 600));
        EXPECT_EQ(d->minimumSize(), QSize(800, 600));
        EXPECT_EQ(d->maximumSize(), QSize(800, 600));
        EXPECT_TRUE(d->isModal());
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowSystemMenuHint);
        auto* scroller = d->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

        QStringList names;
        for (QLineEdit* e : d->findChildren<QLineEdit*>()) names << e->objectName();
        names.sort();
        EXPECT_EQ(names, QStringList({"mat1x1", "mat1x2", "mat1x3", "mat2x2", "mat2x3", "mat3x3"}));

        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= r; ++c) {
                SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
                QLineEdit* cell = Cell(d, QString("mat%1x%2").arg(c).arg(r).toLatin1());
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell, MatrixCell(c, r));
                EXPECT_EQ(QRect(cell->mapTo(d, QPoint(0, 0)), cell->size()),
                          QRect((c - 1) * 37 + 33, (r - 1) * 16 + 50, 37, 16));
                EXPECT_EQ(cell->maxLength(), 6);
                EXPECT_EQ(cell->property("tag").toInt(), 0);
                const bool diagonal = c == r;
                EXPECT_EQ(cell->text(), diagonal ? "1.000" : "0.000");
                EXPECT_EQ(cell->isReadOnly(), diagonal);
                EXPECT_EQ(cell->focusPolicy(), diagonal ? Qt::NoFocus : Qt::StrongFocus);
                EXPECT_EQ(cell->palette().color(QPalette::Text) == QColor(Qt::blue), diagonal);
            }
        }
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
            EXPECT_EQ(column->geometry(), QRect((i - 1) * 37 + 44, 3 * 16 + 60, 15, 16));
            EXPECT_EQ(row->text(), QString::number(i));
            EXPECT_EQ(row->geometry(), QRect(7, (i - 1) * 16 + 50, 15, 16));
            EXPECT_TRUE(column->isVisible() && row->isVisible());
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
    EXPECT_EQ(MatrixColumns, 3);
    EXPECT_EQ(MatrixRows, 3);
    EXPECT_EQ(MatrixCell(1, 1), nullptr); // released with the dialog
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
        } expected[] = {{"CloseBtn", "Continue", 16}, {"ClearBtn", "Clear Data", 216}, {"ReturnBtn", "Return to Worksheet", 416}};
        for (const auto& e : expected) {
            auto* button = d->findChild<QPushButton*>(e.name);
            ASSERT_NE(button, nullptr) << e.name;
            EXPECT_EQ(button->text(), e.caption);
            EXPECT_EQ(QRect(button->mapTo(d, QPoint(0, 0)), button->size()), QRect(e.left, 506, 161, 37));
            EXPECT_EQ(button->font().pointSize(), 10);
            EXPECT_TRUE(button->font().bold());
        }

        // The dialog opens on the first cell that takes input.
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat1x2"));
        QStringList order;
        QWidget* w = Cell(d, "mat1x2");
        do {
            if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Cell(d, "mat1x2"));
        EXPECT_EQ(order, QStringList({"mat1x2", "mat1x3", "mat2x3", "CloseBtn", "ClearBtn", "ReturnBtn"}));
    });
}

struct ScrollCase {
    int variables;
    bool horizontal;
    bool vertical;
};

class MatrixDialogScrollTest : public MatrixDialogTest, public ::testing::WithParamInterface<ScrollCase> {};

// Width 37 n + 54 exceeds 800 from 21 variables; height 16 (n + 3) + 50 plus
// the button's default 30 exceeds 600 from 30.
TEST_P(MatrixDialogScrollTest, ScrollBarsOnlyWhenTheMatrixDoesNotFit)
{
    const ScrollCase sc = GetParam();
    SetIdentity(sc.variables);
    Run(sc.variables, [&](QDialog* d) {
        EXPECT_EQ(d->size(), QSize(800, 600));
        auto* scroller = d->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->horizontalScrollBar()->isVisible(), sc.horizontal);
        EXPECT_EQ(scroller->verticalScrollBar()->isVisible(), sc.vertical);
        // Every cell can be scrolled into view.
        QLineEdit* last = MatrixCell(sc.variables, sc.variables);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(scroller->widget()->rect().contains(last->geometry()));
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatrixDialogScrollTest,
                         ::testing::Values(ScrollCase{7, false, false}, ScrollCase{20, false, false},
                                           ScrollCase{21, true, false}, ScrollCase{29, true, false},
                                           ScrollCase{30, true, true}));

TEST_F(MatrixDialogTest, IdentityAsksTheZeroQuestionOncePerCellInColumnOrder)
{
    SetIdentity(3);
    messages.reply = MsgResult::Yes;
    EXPECT_EQ(Run(3, [](QDialog* d) { Press(d, "CloseBtn"); }), Outcome::Accepted);
    ASSERT_EQ(Texts(), (std::vector<std::string>{kAsk21, kAsk31, kAsk32}));
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.type, MsgType::Confirm);
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    }
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(buffer->at(c, r), c == r ? 1.0 : 0.0) << c << "," << r;
    EXPECT_FALSE(MatrixDialogCancelled);
}

TEST_F(MatrixDialogTest, NoStopsOnTheCellAndTheQuestionComesBackNextTime)
{
    SetIdentity(3);
    messages.reply = MsgResult::No;
    Outcome outcome = Run(3, [&](QDialog* d) {
        Press(d, "CloseBtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Texts(), std::vector<std::string>{kAsk21});
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat1x2"));
        EXPECT_EQ(Cell(d, "mat1x2")->selectedText(), "0.000");
        EXPECT_EQ(Cell(d, "mat1x2")->property("tag").toInt(), 0);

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
        Cell(d, "mat2x3")->setText("x");
        Press(d, "CloseBtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat2x3"));
        EXPECT_EQ(Cell(d, "mat1x2")->property("tag").toInt(), 1);
        EXPECT_EQ(Cell(d, "mat1x3")->property("tag").toInt(), 1);

        Press(d, "ClearBtn");
        EXPECT_EQ(Cell(d, "mat2x3")->text(), "0.000");
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kAsk21, kAsk31, kInvalidText, kClearText, kAsk32}));
}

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
        ASSERT_EQ(Texts(), std::vector<std::string>{ec.message});
        const MsgType type = ec.message == kRangeText ? MsgType::Information : MsgType::Warning;
        EXPECT_EQ(messages.messages[0].type, type);
        EXPECT_EQ(messages.messages[0].buttons, MsgButtons::OK);
        EXPECT_EQ(buffer->at(1, 2), 0.0);
    } else {
        EXPECT_EQ(outcome, Outcome::Accepted);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_DOUBLE_EQ(buffer->at(1, 2), ec.value);
        EXPECT_EQ(buffer->at(2, 1), buffer->at(1, 2));
    }
}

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
        Cell(d, "mat2x3")->setText("-1");
        Press(d, "CloseBtn");
        EXPECT_EQ(d->focusWidget(), Cell(d, "mat2x3"));
    });
    EXPECT_EQ(outcome, Outcome::LeftOpen);
    EXPECT_EQ(Texts(), std::vector<std::string>{kRangeText});
    // Cells handled before the stop are already stored.
    EXPECT_EQ(buffer->at(1, 2), 0.5);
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
    const double expected[3][3] = {{1, 0.5, 0.25}, {0.5, 1, -0.125}, {0.25, -0.125, 1}};
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(buffer->at(c, r), expected[c - 1][r - 1]) << c << "," << r;
}

TEST_F(MatrixDialogTest, ShowsTheSeededMatrixWithThreeDecimals)
{
    SetIdentity(3);
    buffer->at(1, 2) = 0.25;     // row 2, column 1
    buffer->at(2, 1) = 0.9;      // row 1, column 2: not shown
    buffer->at(1, 3) = -0.5;
    buffer->at(2, 3) = 0.123456;
    Outcome outcome = Run(3, [](QDialog* d) {
        EXPECT_EQ(Cell(d, "mat1x2")->text(), "0.250");
        EXPECT_EQ(Cell(d, "mat1x3")->text(), "-0.500");
        EXPECT_EQ(Cell(d, "mat2x3")->text(), "0.123");
        // The widest entry shows whole: the minus sign never scrolls away.
        QLineEdit* cell = Cell(d, "mat1x3");
        const int frame = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cell);
        EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(cell->text()), 37 - 2 * frame - 2 * 2 - 1);
        Press(d, "CloseBtn");
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    // The values read back are those shown.
    EXPECT_EQ(buffer->at(2, 1), 0.25);
    EXPECT_DOUBLE_EQ(buffer->at(2, 3), 0.123);
    EXPECT_DOUBLE_EQ(buffer->at(3, 2), 0.123);
}

TEST_F(MatrixDialogTest, ClearDataAsksFirstAndZeroesTheLowerTriangle)
{
    SetIdentity(3);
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
    EXPECT_EQ(buffer->at(1, 3), 0.0);
    EXPECT_EQ(buffer->at(2, 3), 0.0);
    EXPECT_EQ(buffer->at(2, 1), 0.25);
    EXPECT_EQ(buffer->at(3, 1), -0.5);
    EXPECT_EQ(buffer->at(3, 2), 0.75);
    EXPECT_EQ(buffer->at(2, 2), 1.0);
}

TEST_F(MatrixDialogTest, ReturnToWorksheetCancelsWithoutStoring)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [](QDialog* d) {
        Cell(d, "mat1x2")->setText("0.5");
        Press(d, "ReturnBtn");
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_TRUE(MatrixDialogCancelled);
    EXPECT_EQ(buffer->at(1, 2), 0.0);
    EXPECT_EQ(buffer->at(2, 1), 0.0);
    EXPECT_TRUE(messages.messages.empty());
}

// Only the buttons end the dialog: no close request, no Escape, and Enter in
// a cell does not press "Continue".
TEST_F(MatrixDialogTest, KeysAndCloseRequestsDoNotLeaveTheDialog)
{
    SetIdentity(3);
    Outcome outcome = Run(3, [](QDialog* d) {
        EXPECT_FALSE(d->close());
        QLineEdit* cell = Cell(d, "mat1x2");
        cell->setFocus();
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(cell, &press);
        }
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_EQ(outcome, Outcome::LeftOpen);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
