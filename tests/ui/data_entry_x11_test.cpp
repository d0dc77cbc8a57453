// Data entry on a real X server with a window manager: no key and no import
// changes what the user typed or imported without the user seeing it.

#include "analysis/column_suggestion.hpp"
#include "analysis/control_summary.hpp"
#include "ui/import_controls.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tarnwick;

namespace {

const std::string kExamples = TARNWICK_EXAMPLES_DIR;

// Answers the modal window that `matches` once it is active: runs `step`
// before each key of `keys` and once after the last, sending the keys one at
// a time through the X server. `steps` counts the steps run.
class ModalKeySequence {
public:
    ModalKeySequence(std::function<bool(QWidget*)> matches, QStringList keys, std::function<void(QWidget*, int)> step)
        : matches_(std::move(matches)), keys_(std::move(keys)), step_(std::move(step))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    int steps = 0;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (busy_ || !w || !w->isActiveWindow() || !matches_(w) || steps > keys_.size()) return;
        step_(w, steps);
        if (steps == keys_.size()) {
            ++steps;
            return;
        }
        busy_ = true;
        SendKeyWithoutWaiting(keys_[steps++], &timer_, [this] { busy_ = false; });
    }

    std::function<bool(QWidget*)> matches_;
    QStringList keys_;
    std::function<void(QWidget*, int)> step_;
    QTimer timer_;
    bool busy_ = false;
};

bool IsImportDialog(QWidget* w)
{
    return w->objectName() == "dlgImportControls";
}

bool IsMatrixDialog(QWidget* w)
{
    return w->findChild<QWidget*>("frmMatrixSurface") != nullptr;
}

class DataEntryX11Test : public WorksheetX11Test {
protected:
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path file = dir_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Import Controls from its button's accelerator, the column dialog
    // accepted with Enter as it is prefilled, and the message on rows left
    // out (the examples have one) with Enter.
    void ImportByKeyboard(const std::filesystem::path& file)
    {
        sheet_->chooseControlsFile = [file](QWidget*) { return QString::fromStdString(file.string()); };
        MessageBoxAnswerer answerer;
        ModalWindowAnswerer dialog(IsImportDialog, QStringLiteral("Return"));
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
        ASSERT_TRUE(XKeys({"alt+i"}));
        // The key's handler, the dialog and the message after it included,
        // has returned once the dialog is answered and no window is open.
        ASSERT_TRUE(WaitUntil([&] { return dialog.answered == 1 && !QApplication::activeModalWidget(); }))
            << dialog.answered << " dialogs answered";
        ASSERT_TRUE(WaitUntil([&] { return answerer.Idle(); }));
        ASSERT_TRUE(XSettle());
        for (const std::string& text : answerer.texts) EXPECT_NE(text.find("left out"), std::string::npos) << text;
        // The next keys go to the worksheet.
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    }
    void SetRow(int row, const std::array<const char*, 4>& texts)
    {
        for (int c = 0; c < 4; ++c) Grid()->item(row, c + 1)->setText(texts[static_cast<size_t>(c)]);
    }
};

// Delete, Escape, the arrows, Home, End, a function key and a lone modifier
// type no character: none of them is refused, and Delete deletes.
TEST_F(DataEntryX11Test, KeysThatTypeNoCharacterAreNeverRefused)
{
    MessageBoxAnswerer answerer;
    Field(2)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(2)->hasFocus(); }));
    ASSERT_TRUE(XKeys({"End", "Home", "Delete", "Right", "Left", "F5", "shift", "Escape"}));
    ASSERT_TRUE(XSettle());
    EXPECT_EQ(Field(2)->text(), "0");

    for (int column : {2, 3, 4}) {
        SCOPED_TRACE(column);
        Grid()->item(0, column)->setText("20");
        FocusCell(0, column);
        ASSERT_TRUE(XKeys({"End", "Home", "Delete", "Right", "Left", "F5", "shift"}));
        ASSERT_TRUE(XSettle());
        Grid()->setFocus(); // the editor hands its text to the grid
        EXPECT_TRUE(WaitFor([&] { return Cell(0, column); }, QString("0")));
        // Escape leaves the cell's editor without a word.
        FocusCell(0, column);
        ASSERT_TRUE(XKeys({"Escape"}));
        ASSERT_TRUE(XSettle());
    }
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
}

// Imported means and SDs saved at full precision come back as after the
// import: the decimals that fit, the exact value behind, kept through keys
// that change nothing.
TEST_F(DataEntryX11Test, RestoredImportedValuesKeepTheirPrecision)
{
    ImportByKeyboard(kExamples + "/controls.csv");
    const std::map<std::pair<int, int>, double> imported = sheet_->ToRecord().exactCells;
    ASSERT_EQ(imported.size(), 8u);
    std::vector<QString> shown;
    for (const auto& [cell, value] : imported) shown.push_back(Cell(cell.first, cell.second));
    ASSERT_TRUE(sheet_->SaveCurrentData());

    ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    size_t i = 0;
    for (const auto& [cell, value] : imported) {
        EXPECT_EQ(Cell(cell.first, cell.second), shown[i++]) << cell.first << "," << cell.second;
        EXPECT_LE(Cell(cell.first, cell.second).size(), 6);
    }
    MessageBoxAnswerer answerer;
    FocusCell(0, 2);
    ASSERT_TRUE(XKeys({"End", "Right", "Tab", "End", "Right"}));
    ASSERT_TRUE(XSettle());
    Grid()->setFocus();
    ASSERT_TRUE(XSettle());
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
    EXPECT_EQ(sheet_->ToRecord().exactCells, imported);
}

// A sample of a million controls: N stays as imported through keys that
// change nothing, and the report's N is the rows used.
TEST_F(DataEntryX11Test, ImportedSampleSizeOfAMillionStaysAsImported)
{
    std::string csv = "a,b,c\n";
    csv.reserve(12u << 20);
    for (int i = 0; i < 1000000; ++i)
        csv += std::to_string(i % 7) + "," + std::to_string((i * 3) % 11 + i % 5) + "," + std::to_string((i * 5) % 13) + "\n";
    ImportByKeyboard(WriteFile("million.csv", csv));
    ASSERT_EQ(Field(2)->text(), "1000000");
    Grid()->item(0, 4)->setText("3");
    Grid()->item(1, 4)->setText("9");
    Grid()->item(2, 4)->setText("6");

    MessageBoxAnswerer answerer;
    Field(2)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Field(2)->hasFocus(); }));
    ASSERT_TRUE(XKeys({"End", "Left"}));
    {
        ModalWindowAnswerer matrix(IsMatrixDialog, QStringLiteral("Return"));
        ASSERT_TRUE(XKeys({"alt+c"}));
        ASSERT_TRUE(WaitUntil([this] { return viewer_->isVisible() && viewer_->isActiveWindow(); }, 60000));
        EXPECT_EQ(matrix.answered, 1);
    }
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
    EXPECT_EQ(Field(2)->text(), "1000000");
    const ReportLines report = viewer_->Lines();
    EXPECT_NE(std::find(report.begin(), report.end(), " Sample size (N) of control sample= 1000000"), report.end());
}

// A message raised while a modal window of the program is open belongs to
// that window, so that it opens over it, even before the window manager has
// made that window active.
TEST_F(DataEntryX11Test, MessageOpensOverTheOpenModalWindow)
{
    QDialog dialog(sheet_.get());
    dialog.setObjectName("dlgOther");
    QWidget* owner = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.open();
        QTimer::singleShot(0, &dialog, [&] {
            ShowMessage(MsgType::Warning, "Maximum length of input is 6 characters.");
            dialog.reject();
        });
    });
    auto* probe = new QTimer(&dialog);
    QObject::connect(probe, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) owner = box->parentWidget();
    });
    probe->start(10);
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(WaitUntil([&] { return !answerer.texts.empty() && !dialog.isVisible(); }));
    EXPECT_EQ(owner, &dialog);
}

// Scores typed for other variables are cleared by an import; scores typed
// for the same variables stay.
TEST_F(DataEntryX11Test, ImportClearsScoresTypedForOtherVariables)
{
    SetRow(0, {"Recall", "100", "15", "85"});
    SetRow(1, {"Naming", "50", "10", "55"});
    SetRow(2, {"Age", "30", "5", "28"});
    Find<QPushButton>("cmdImportControls")->setFocus();
    ImportByKeyboard(kExamples + "/controls.csv");
    ASSERT_EQ(Grid()->rowCount(), 4);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, 4), "") << r;
    EXPECT_EQ(EditedCell(), std::make_pair(0, 4)); // ready for the case's first score

    const char* scores[4] = {"12", "44", "70", "11"};
    for (int r = 0; r < 4; ++r) Grid()->item(r, 4)->setText(scores[r]);
    Find<QPushButton>("cmdImportControls")->setFocus();
    ImportByKeyboard(kExamples + "/controls.csv");
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(r, 4), scores[r]) << r;
}

// The column dialog starts from the columns of scores, each once, and the
// keyboard never chooses a column a second time.
TEST_F(DataEntryX11Test, ColumnDialogOffersEachColumnOfScoresOnce)
{
    const auto file = WriteFile("controls.csv", "id;comment;recall;naming;age\n"
                                                "c01;tired;23;41;67\n"
                                                "c02;;19;38;71\n"
                                                "c03;fine;27;45;64\n"
                                                "c04;;21;36;73\n");
    sheet_->chooseControlsFile = [file](QWidget*) { return QString::fromStdString(file.string()); };
    std::vector<QStringList> chosen;
    std::vector<QStringList> offeredInY1;
    MessageBoxAnswerer answerer;
    ModalKeySequence keys(IsImportDialog, {"Down", "Up", "Up", "Tab", "Down", "Return"}, [&](QWidget* w, int) {
        QStringList names, enabled;
        auto* y1 = w->findChild<QComboBox*>("cboY1");
        for (const char* name : {"cboY1", "cboY2", "cboCovariate1", "cboCovariate2"})
            names << w->findChild<QComboBox*>(name)->currentText();
        const auto* model = qobject_cast<QStandardItemModel*>(y1->model());
        for (int i = 0; i < y1->count(); ++i)
            if (model->item(i)->isEnabled()) enabled << y1->itemText(i);
        chosen.push_back(names);
        offeredInY1.push_back(enabled);
    });
    ASSERT_TRUE(XKeys({"alt+i"}));
    ASSERT_TRUE(WaitUntil([&] { return !answerer.texts.empty() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(chosen.size(), 6u);
    EXPECT_EQ(chosen[0], (QStringList{"recall", "naming", "age", "(none)"}));
    EXPECT_EQ(offeredInY1[0], (QStringList{"id", "comment", "recall"}));
    // Down from recall finds no free column below it; Up takes comment, then id.
    EXPECT_EQ(chosen[1][0], "recall");
    EXPECT_EQ(chosen[2][0], "comment");
    EXPECT_EQ(chosen[3][0], "id");
    EXPECT_EQ(offeredInY1[3], (QStringList{"id", "comment", "recall"}));
    // Y2, after Tab, cannot move down to age, which a covariate holds.
    EXPECT_EQ(chosen[5][1], "naming");
    // A text column may still be chosen by hand; the import then says why
    // it cannot be used.
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("\"c01\" is neither a number nor missing"), std::string::npos) << answerer.texts[0];
    for (const QStringList& c : chosen) {
        QStringList taken = c;
        taken.removeAll("(none)");
        EXPECT_EQ(taken.removeDuplicates(), 0) << c.join(",").toStdString();
    }
}

// The viewer's title-bar close returns to the worksheet with the reports
// kept, as Return to Worksheet does.
TEST_F(DataEntryX11Test, ViewerTitleBarCloseReturnsToWorksheet)
{
    const ReportLines report = {" first report"};
    viewer_->AppendLines(report);
    sheet_->hide();
    viewer_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer_.get()));
    ASSERT_TRUE(WaitForXFocus(viewer_.get()));
    MessageBoxAnswerer answerer;
    ASSERT_TRUE(XKeys({"alt+F4"}));
    ASSERT_TRUE(WaitUntil([this] { return !viewer_->isVisible() && sheet_->isVisible(); }));
    EXPECT_TRUE(answerer.texts.empty());
    EXPECT_EQ(viewer_->Lines(), report);
}

} // namespace
