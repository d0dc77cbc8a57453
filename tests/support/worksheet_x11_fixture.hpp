#pragma once
// The worksheet and its hidden results viewer on a real X server, shown and
// active, with helpers to find its controls and to tell where the focus is.

#include "fixture_inputs.hpp"
#include "ui/TemplateResults.hpp"
#include "ui/qt_message_sink.hpp"
#include "ui/worksheet.hpp"
#include "ui_helpers.hpp"
#include "x_input.hpp"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace tarnwick {

// A text file's lines, without their line ends.
inline std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class WorksheetX11Test : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("tarnwick-x11-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        viewer_ = std::make_unique<TfrmTemplateResults>();
        ASSERT_NO_FATAL_FAILURE(StartWorksheet());
        Field(1)->setText("1");
        Field(2)->setText("20");
    }
    // A new worksheet, as at the program's start: it restores the inputs
    // the last one saved, and is shown and active.
    void StartWorksheet()
    {
        sheet_.reset();
        sheet_ = std::make_unique<TfrmTemplate>(QString::fromStdString(SavedInputsPath().string()), viewer_.get());
        sheet_->quitApplication = [this] { ++quits_; };
        viewer_->returnToWorksheet = [this] { sheet_->show(); };
        sheet_->show();
        sheet_->raise();
        sheet_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
        ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    }
    std::filesystem::path SavedInputsPath() const { return dir_ / "Tarnwick.txt"; }
    // The worked example kept from a last run, with `edits` to its lines
    // (line 15 holds r21, 17 r31, 18 r32): the matrix opens on its
    // correlations and asks nothing.
    void StartFromExample(const std::map<int, std::string>& edits = {})
    {
        ASSERT_NO_FATAL_FAILURE(StartFromFixture("example1.txt", edits));
        ASSERT_EQ(Cell(2, 4), "28");
    }
    // The reference fixture `name` kept from a last run, with `edits` to its
    // lines (line 1 holds N).
    void StartFromFixture(const std::string& name, const std::map<int, std::string>& edits = {})
    {
        std::vector<std::string> lines = FileLines(FixturePath(name));
        for (const auto& [line, text] : edits) lines[static_cast<size_t>(line)] = text;
        {
            std::ofstream out(SavedInputsPath(), std::ios::binary);
            for (const std::string& line : lines) out << line << "\r\n";
        }
        ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    }
    void TearDown() override
    {
        sheet_.reset();
        viewer_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Back from the viewer to the same worksheet, as its Return to Worksheet does.
    void BackToWorksheet()
    {
        viewer_->hide();
        sheet_->show();
        sheet_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
    }

    template <class T> T* Find(const char* name) const
    {
        T* w = sheet_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Field(int i) const { return Find<QLineEdit>(i == 1 ? "txtInput1" : "txtInput2"); }
    QTableWidget* Grid() const { return Find<QTableWidget>("grdData"); }
    QString Cell(int row, int column) const { return Grid()->item(row, column)->text(); }

    // Puts the keyboard focus into a cell's editor, as a click would.
    void FocusCell(int row, int column)
    {
        Grid()->setFocus();
        Grid()->setCurrentCell(row, column);
        ASSERT_TRUE(WaitUntil([&] { return EditedCell() == std::make_pair(row, column); }))
            << EditedCell().first << "," << EditedCell().second;
    }

    // The cell whose editor has the keyboard focus, or (-1, -1).
    std::pair<int, int> EditedCell() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == Grid() || !Grid()->isAncestorOf(focus)) return {-1, -1};
        return {Grid()->currentRow(), Grid()->currentColumn()};
    }

    // Which control has the focus, as a short name: a field's or button's
    // object name, or "cell r,c".
    std::string FocusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return "none";
        if (focus == Grid() || Grid()->isAncestorOf(focus))
            return "cell " + std::to_string(Grid()->currentRow()) + "," + std::to_string(Grid()->currentColumn());
        return focus->objectName().toStdString();
    }

    QtMessageSink sink_;
    std::filesystem::path dir_;
    std::unique_ptr<TfrmTemplateResults> viewer_;
    std::unique_ptr<TfrmTemplate> sheet_;
    int quits_ = 0;
};

} // namespace tarnwick
