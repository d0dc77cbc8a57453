// Pastes into the grid and keys at the progress dialog, on a real X server
// with a window manager: a block fills the grid as a spreadsheet's would, a
// paste that would be refused changes nothing, and no Enter meant for the
// matrix cancels the run after it.

#include "modal_steps.hpp"
#include "ui/analysis_runner.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QClipboard>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Counts the Return and Enter key presses that reach a widget.
class EnterCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) ++presses;
        }
        return QObject::eventFilter(watched, event);
    }
};

class PasteAndProgressX11Test : public WorksheetX11Test {};

TEST_F(PasteAndProgressX11Test, ABlockFillsTheGridAndARefusedPasteChangesNothing)
{
    MessageBoxAnswerer answerer;
    FocusCell(0, 2);
    QApplication::clipboard()->setText("100\t15\t85\r\n50\t10\t\xE2\x88\x92" "5\r\n");
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"ctrl+v"}));
    ASSERT_TRUE(WaitUntil([this] { return Cell(1, 4) == "-5"; })) << Cell(1, 4).toStdString();
    Grid()->setFocus();
    ASSERT_TRUE(WaitUntil([this] { return Cell(0, 2) == "100"; })) << Cell(0, 2).toStdString();
    EXPECT_EQ((QStringList{Cell(0, 3), Cell(0, 4), Cell(1, 2), Cell(1, 3)}), (QStringList{"15", "85", "50", "10"}));
    EXPECT_TRUE(answerer.texts.empty());

    // Beyond the grid's last column, and a cell that is no number: refused
    // whole, with the reason, and the cell keeps the focus.
    const std::vector<std::pair<QString, std::string>> refused = {
        {"1\t2\t3", "The pasted block of 1 row and 3 columns does not fit in the grid from the SD of Cov 1 (row 3): "
                    "the grid has 4 rows and ends at the Score column. Nothing was pasted."},
        {"4\n1e3", "INPUT ERROR\n\nEnter numeric data only.\n\nThe pasted value \"1e3\" for the SD of Cov 2 (row 4) is "
                   "not a number. Nothing was pasted."},
    };
    Field(1)->setText("2"); // four rows
    ASSERT_EQ(Grid()->rowCount(), 4);
    for (const auto& [text, message] : refused) {
        answerer.texts.clear();
        FocusCell(2, 3);
        QApplication::clipboard()->setText(text);
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"ctrl+v"}));
        ASSERT_TRUE(WaitUntil([&] { return !answerer.texts.empty() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(answerer.texts[0].substr(0, message.size()), message) << answerer.texts[0];
        ASSERT_TRUE(WaitUntil([this] { return EditedCell() == std::make_pair(2, 3); }));
        EXPECT_EQ(Cell(2, 3), "");
        EXPECT_EQ(Cell(3, 3), "");
    }
}

// The second Enter of a double Enter in the matrix reaches neither the
// progress dialog (shown at once here) nor, when the run ends before the
// dialog's second, the viewer shown after it.
TEST_F(PasteAndProgressX11Test, EnterPressedTwiceInTheMatrixReachesNoWindowAfterIt)
{
    for (const int delay : {0, 1000}) {
        SCOPED_TRACE(delay);
        ASSERT_NO_FATAL_FAILURE(StartFromExample());
        viewer_->hide();
        sheet_->progressDialogDelay = std::chrono::milliseconds(delay);
        MessageBoxAnswerer answerer;
        const size_t reports = viewer_->Figures().size();
        {
            ModalSteps matrix(IsMatrixDialog, [](QWidget*, int step) -> std::optional<QStringList> {
                if (step == 0) return KeyStep({"Return", "Return"});
                return std::nullopt;
            });
            ASSERT_TRUE(WaitForXFocus(sheet_.get()));
            ASSERT_TRUE(XKeys({"alt+c"}));
            ASSERT_TRUE(WaitUntil([&] { return viewer_->Figures().size() == reports + 1; }, 120000));
        }
        // Every key the X server had for us handled: the viewer stays.
        ASSERT_TRUE(XSettle());
        EXPECT_TRUE(viewer_->isVisible());
        EXPECT_FALSE(sheet_->isVisible());
        EXPECT_TRUE(answerer.texts.empty());
        const ReportLines lines = viewer_->Lines();
        ASSERT_GT(lines.size(), 60u);
        EXPECT_EQ(lines[lines.size() - 3], " Bayesian point estimate    = 7.203% (95% CI = 1.127%  to  19.643%)");
    }
}

// A run that would take minutes (a partial correlation of nearly 1): Enter
// alone leaves it going; Tab to Cancel and Enter stops it, as Escape does.
TEST_F(PasteAndProgressX11Test, CancelIsReachedByTabThenEnterOrByEscape)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample({{1, "30"}, {15, "0.992"}, {17, "0.504"}, {18, "0.609"}}));
    sheet_->progressDialogDelay = std::chrono::milliseconds(0);
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Tab, Enter");
        EnterCounter enters;
        bool stillRunningAfterEnter = false;
        ModalWindowAnswerer matrix(IsMatrixDialog, QStringLiteral("Return"));
        ModalSteps progress(
            [](QWidget* w) { return qobject_cast<QProgressDialog*>(w) != nullptr; },
            [&](QWidget* w, int step) -> std::optional<QStringList> {
                auto* dialog = static_cast<QProgressDialog*>(w);
                auto* cancel = dialog->findChild<QPushButton*>();
                if (step == 0) {
                    cancel->installEventFilter(&enters);
                    dialog->installEventFilter(&enters);
                    if (byEscape) return KeyStep({"Escape"});
                    return KeyStep({"Return"});
                }
                if (step == 1 && !byEscape) {
                    // Wait until the Enter has reached the dialog's button.
                    if (enters.presses == 0) return std::nullopt;
                    stillRunningAfterEnter = dialog->isVisible() && !dialog->wasCanceled();
                    return KeyStep({"Tab", "Return"});
                }
                return std::nullopt;
            });
        sheet_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"alt+c"}));
        ASSERT_TRUE(WaitUntil([&] { return progress.done >= (byEscape ? 1 : 2) && !QApplication::activeModalWidget() &&
                                           sheet_->isVisible(); },
                              120000));
        if (!byEscape) {
            EXPECT_TRUE(stillRunningAfterEnter);
        }
        EXPECT_FALSE(viewer_->isVisible());
        EXPECT_TRUE(viewer_->Lines().empty());
    }

}

// A paste into a matrix cell is never cut to the cell's six characters: too
// long, it is refused whole; the typographic minus is a minus.
TEST_F(PasteAndProgressX11Test, AMatrixCellTakesAPasteWholeOrNotAtAll)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample());
    MessageBoxAnswerer answerer;
    QStringList seen;
    {
        ModalSteps matrix(IsMatrixDialog, [&](QWidget* w, int step) -> std::optional<QStringList> {
            auto* cell = w->findChild<QLineEdit*>("mat1x2");
            if (step == 0) {
                QApplication::clipboard()->setText("0.12345");
                if (!cell->hasFocus()) return std::nullopt;
                return KeyStep({"ctrl+a", "ctrl+v"});
            }
            if (step == 1) {
                if (answerer.texts.empty() || QApplication::activeModalWidget() != w || !cell->hasFocus())
                    return std::nullopt;
                seen << cell->text();
                QApplication::clipboard()->setText("\xE2\x88\x92" "0.5");
                return KeyStep({"ctrl+a", "ctrl+v"});
            }
            if (step == 2) {
                if (cell->text() == "0.600") return std::nullopt;
                seen << cell->text();
                w->findChild<QPushButton*>("ReturnBtn")->click();
                return QStringList{};
            }
            return std::nullopt;
        });
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"alt+c"}));
        ASSERT_TRUE(WaitUntil([&] { return matrix.done >= 3 && !QApplication::activeModalWidget(); }, 60000))
            << matrix.done;
    }
    EXPECT_EQ(seen, (QStringList{"0.600", "-0.5"}));
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0], "Maximum length of input is 6 characters.\n\nWith the pasted text \"0.12345\" the entry "
                                 "would be 7 characters long. Nothing was pasted.");
}

} // namespace
