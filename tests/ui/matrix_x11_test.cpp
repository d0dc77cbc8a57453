// The correlation matrix on a real X server with a window manager, used as a
// person would: a cell entered by a click or by Tab takes what is typed in
// place of what it showed, a seventh character is refused in sight, a
// question takes no Enter typed before it was seen, a correlation is shown,
// used and kept as typed, and Escape or the close box return to the
// worksheet.

#include "modal_steps.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;

namespace {

const std::string kTooLong = "Maximum length of input is 6 characters.";
const std::string kAsk32 = "Do you want continue with cell (3,2) set to the default value of '0.000'?";

bool IsMatrixOrQuestion(QWidget* w)
{
    return IsMatrixDialog(w) || qobject_cast<QMessageBox*>(w) != nullptr;
}

QLineEdit* MatrixCellOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(name);
}

class MatrixX11Test : public WorksheetX11Test {
protected:
    // How many of the viewer's report lines read `line`.
    long Count(const std::string& line) const
    {
        const ReportLines lines = viewer_->Lines();
        return std::count(lines.begin(), lines.end(), line);
    }
    // Continue from its accelerator; returns once the matrix and everything
    // after it are done: a run's report is in the viewer, or the worksheet
    // is back.
    testing::AssertionResult Continue()
    {
        if (testing::AssertionResult focused = WaitForXFocus(sheet_.get()); !focused) return focused;
        if (!XKeys({"alt+c"})) return testing::AssertionFailure() << "xdotool failed";
        return testing::AssertionSuccess();
    }
};

// Row 3 and column 2 of the kept matrix (r32), the Y2 and covariate cell.
const std::map<int, std::string> kR32AtZero = {{18, "0.000"}};

// A click into a cell that shows 0.000, landing inside its text, selects the
// text: 0.6 typed then is the correlation the run uses.
TEST_F(MatrixX11Test, AClickedCellTakesWhatIsTypedInPlaceOfItsText)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample(kR32AtZero));
    MessageBoxAnswerer answerer;
    QString selectedByClick;
    {
        ModalSteps matrix(IsMatrixDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
            QLineEdit* cell = MatrixCellOf(w, "mat2x3");
            if (step == 0) {
                // Between "0.0" and "00", where the click alone would put the caret.
                const QPoint inText(cell->fontMetrics().horizontalAdvance("0.0") + 4, cell->height() / 2);
                return ClickStep(cell->mapToGlobal(inText));
            }
            if (step == 1) {
                if (!cell->hasFocus()) return std::nullopt;
                selectedByClick = cell->selectedText();
                return TypeStep("0.6");
            }
            if (step == 2) return KeyStep({"Return"});
            return std::nullopt;
        });
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([this] { return viewer_->Figures().size() == 1; }, 120000));
    }
    EXPECT_EQ(selectedByClick, "0.000");
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
    EXPECT_EQ(Count("   0.60000   1.00000   0.60000   "), 1);
    EXPECT_EQ(Count(" Two-tailed probability = 0.10779 "), 1);
    EXPECT_EQ(FileLines(SavedInputsPath())[18], "0.600");
}

// A seventh character typed into a cell is refused with the worksheet's
// warning, never dropped unseen: the cell keeps the six before it and its
// caret, and typing goes on there. A cell entered by Tab is replaced whole.
TEST_F(MatrixX11Test, ASeventhCharacterIsRefusedWithTheWarning)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample());
    MessageBoxAnswerer answerer;
    QStringList seen;
    {
        ModalSteps matrix(IsMatrixDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
            QLineEdit* first = MatrixCellOf(w, "mat1x2"); // the dialog opens on it
            QLineEdit* second = MatrixCellOf(w, "mat1x3"); // Tab's next
            const auto warnedAndBackIn = [&](QLineEdit* cell, size_t warnings) {
                return answerer.texts.size() == warnings && answerer.Idle() && cell->hasFocus();
            };
            switch (step) {
            case 0:
                if (!first->hasFocus()) return std::nullopt;
                return TypeStep("-0.3219");
            case 1:
                if (!warnedAndBackIn(first, 1)) return std::nullopt;
                seen << first->text();
                return KeyStep({"BackSpace", "Tab"});
            case 2:
                if (!second->hasFocus()) return std::nullopt;
                seen << first->text();
                return TypeStep("0.12345");
            case 3:
                if (!warnedAndBackIn(second, 2)) return std::nullopt;
                seen << second->text();
                w->findChild<QPushButton*>("ReturnBtn")->click();
                return QStringList{};
            }
            return std::nullopt;
        });
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([&] { return matrix.done == 4 && !QApplication::activeModalWidget(); }, 60000))
            << matrix.done;
    }
    EXPECT_EQ(seen, (QStringList{"-0.321", "-0.32", "0.1234"}));
    EXPECT_EQ(answerer.texts, (std::vector<std::string>{kTooLong, kTooLong}));
    EXPECT_FALSE(viewer_->isVisible());
}

// Enter pressed twice quickly on a matrix with a cell left at 0.000, and
// again as the question opens: no Enter typed before the question was seen
// answers it. Tab and Enter answer it (No: back to the cell), as do Tab, Tab
// and Space (Yes).
TEST_F(MatrixX11Test, ASecondEnterLeavesTheZeroQuestionOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample(kR32AtZero));
    std::vector<std::string> questions;
    QString focusAfterNo;
    {
        ModalSteps steps(IsMatrixOrQuestion, [&](QWidget* w, int step) -> std::optional<QStringList> {
            auto* box = qobject_cast<QMessageBox*>(w);
            switch (step) {
            case 0:
                if (box) return std::nullopt;
                return KeyStep({"Return", "Return"}, 100);
            case 1:
                // Both Enters are through the X server and handled by now.
                if (!box) return std::nullopt;
                questions.push_back(box->text().toStdString());
                return KeyStep({"Return"});
            case 2:
            case 4:
                if (!box) return std::nullopt;
                if (step == 4) questions.push_back(box->text().toStdString());
                return step == 2 ? KeyStep({"Tab", "Return"}) : KeyStep({"Tab", "Tab", "space"});
            case 3:
                if (box) return std::nullopt;
                focusAfterNo = w->focusWidget() ? w->focusWidget()->objectName() : QString();
                return KeyStep({"Return"});
            }
            return std::nullopt;
        });
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([this] { return viewer_->Figures().size() == 1; }, 120000));
        EXPECT_EQ(steps.done, 5);
    }
    EXPECT_EQ(questions, (std::vector<std::string>{kAsk32, kAsk32}));
    EXPECT_EQ(focusAfterNo, "mat2x3");
    EXPECT_EQ(Count("   0.60000   1.00000   0.00000   "), 1);
    EXPECT_EQ(Count(" Two-tailed probability = 0.13326 "), 1);
}

// 0.4567 typed into a cell is what the run uses, what the matrix shows when
// it opens again, in the same session and after a restart, and what the
// saved inputs keep (0.457 would give 0.20518).
TEST_F(MatrixX11Test, ACorrelationIsShownUsedAndKeptAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample());
    MessageBoxAnswerer answerer;
    const std::string used = " Two-tailed probability = 0.20528 ";
    {
        ModalSteps matrix(IsMatrixDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
            if (step == 0) return MatrixCellOf(w, "mat1x2")->hasFocus() ? std::optional(TypeStep("0.4567")) : std::nullopt;
            if (step == 1) return KeyStep({"Return"});
            return std::nullopt;
        });
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([this] { return viewer_->Figures().size() == 1; }, 120000));
    }
    EXPECT_EQ(Count("   1.00000   0.45670   0.40000   "), 1);
    EXPECT_EQ(Count(used), 1);
    EXPECT_EQ(FileLines(SavedInputsPath())[15], "0.4567");

    QStringList shown;
    const auto showThenContinue = [&](QWidget* w, int step) -> std::optional<QStringList> {
        if (step != 0) return std::nullopt;
        shown << MatrixCellOf(w, "mat1x2")->text();
        return KeyStep({"Return"});
    };
    ASSERT_NO_FATAL_FAILURE(BackToWorksheet());
    {
        ModalSteps matrix(IsMatrixDialog, showThenContinue);
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([this] { return viewer_->Figures().size() == 2; }, 120000));
    }
    // A restart: the program's windows close, and a new worksheet reads the saved inputs.
    viewer_->hide();
    ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    {
        ModalSteps matrix(IsMatrixDialog, showThenContinue);
        ASSERT_TRUE(Continue());
        ASSERT_TRUE(WaitUntil([this] { return viewer_->Figures().size() == 3; }, 120000));
    }
    EXPECT_EQ(shown, (QStringList{"0.4567", "0.4567"}));
    EXPECT_EQ(Count(used), 3);
    EXPECT_EQ(FileLines(SavedInputsPath())[15], "0.4567");
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
}

// Escape, the window manager's close (Alt+F4) and a click on the close box
// leave the matrix as Return to Worksheet does: the worksheet is back and
// nothing typed in the matrix is stored or run.
TEST_F(MatrixX11Test, EscapeAndTheCloseBoxReturnToTheWorksheet)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample());
    const std::vector<std::string> saved = FileLines(SavedInputsPath());
    MessageBoxAnswerer answerer;
    for (const QString way : {"Escape", "alt+F4", "close box"}) {
        SCOPED_TRACE(way.toStdString());
        {
            ModalSteps matrix(IsMatrixDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
                if (step == 0) return TypeStep("0.5");
                if (step != 1) return std::nullopt;
                if (way != "close box") return KeyStep({way});
                // The close box ends the title bar, on the right.
                const QRect frame = w->frameGeometry();
                const int title = w->geometry().top() - frame.top();
                return ClickStep({frame.right() - title / 2, frame.top() + title / 2});
            });
            ASSERT_TRUE(Continue());
            ASSERT_TRUE(WaitUntil([&] { return matrix.done == 2 && !QApplication::activeModalWidget(); }))
                << matrix.done;
        }
        EXPECT_TRUE(WaitUntil([this] { return sheet_->isActiveWindow(); }));
        EXPECT_FALSE(viewer_->isVisible());
        EXPECT_EQ(sheet_->Correlations()(1, 2), 0.6);
        EXPECT_EQ(FileLines(SavedInputsPath()), saved);
    }
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
}

} // namespace
