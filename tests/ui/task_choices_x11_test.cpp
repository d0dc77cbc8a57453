// Each task's own test on a real X server with a window manager, chosen from
// the keyboard: the viewer's report is the tool's, line for line, without the
// box and with it (--dissociation), a task turned to "a high score is
// impaired" is tested that way,
// and the choices are settings, kept across a restart and by Clear Data,
// never in the saved inputs.

#include "modal_steps.hpp"
#include "tool_report.hpp"
#include "worksheet_x11_fixture.hpp"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;

namespace {

const std::string kSectionTitle = " EACH TASK'S OWN TEST AND THE CRITERIA FOR A DISSOCIATION:";

// The lines of `report` from the last section's title on; none without it.
std::vector<std::string> Section(const std::vector<std::string>& report)
{
    const auto title = std::find(report.rbegin(), report.rend(), kSectionTitle);
    return {title == report.rend() ? report.end() : std::prev(title.base()), report.end()};
}

class TaskChoicesX11Test : public WorksheetX11Test {
protected:
    QCheckBox* Box(const char* name) const { return Find<QCheckBox>(name); }
    // Continue from its accelerator; the kept matrix asks nothing and Enter
    // accepts it. Returns once the run's report is in the viewer.
    testing::AssertionResult RunAndWaitForReport(size_t figures)
    {
        if (testing::AssertionResult focused = WaitForXFocus(sheet_.get()); !focused) return focused;
        ModalSteps matrix(IsMatrixDialog, [](QWidget*, int step) -> std::optional<QStringList> {
            if (step == 0) return KeyStep({"Return"});
            return std::nullopt;
        });
        if (!XKeys({"alt+c"})) return testing::AssertionFailure() << "xdotool failed";
        if (!WaitUntil([&] { return viewer_->Figures().size() == figures; }, 120000))
            return testing::AssertionFailure() << "no report after " << 120000 << " ms";
        return testing::AssertionSuccess();
    }
};

// Without the box the viewer's report is the tool's without --dissociation,
// line for line. The box ticked with its accelerator gives the worked example
// the tool's --dissociation report, section and verdict included; Y2 turned
// to high by the keyboard gives --high-is-impaired 2's. A new worksheet
// reading the same settings (the program started again) shows both choices,
// Clear Data leaves them, and the saved inputs hold nothing of them.
TEST_F(TaskChoicesX11Test, TheTickedBoxGivesTheToolsSectionAndIsKept)
{
    ASSERT_NO_FATAL_FAILURE(StartFromExample());
    const std::vector<std::string> savedBefore = FileLines(SavedInputsPath());
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(Box("chkEachTask")->isChecked());
    EXPECT_FALSE(Box("chkHighImpaired2")->isEnabled());
    EXPECT_EQ(Box("chkHighImpaired1")->text(), "Y1");
    EXPECT_EQ(Box("chkHighImpaired2")->text(), "Y2");
    // The viewer's last report, as long as the tool's.
    const auto lastReport = [this](const std::vector<std::string>& tool) {
        const ReportLines all = viewer_->Lines();
        return all.size() < tool.size() ? all : std::vector<std::string>(all.end() - static_cast<long>(tool.size()), all.end());
    };

    ASSERT_TRUE(RunAndWaitForReport(1));
    EXPECT_EQ(viewer_->Lines(), ToolReport(SavedInputsPath(), {}));
    EXPECT_TRUE(Section(viewer_->Lines()).empty());

    ASSERT_NO_FATAL_FAILURE(BackToWorksheet());
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"alt+t"}));
    ASSERT_TRUE(WaitFor([this] { return Box("chkEachTask")->isChecked(); }, true));
    ASSERT_TRUE(RunAndWaitForReport(2));
    const std::vector<std::string> lowLowTool = ToolReport(SavedInputsPath(), {"--dissociation"});
    EXPECT_EQ(lastReport(lowLowTool), lowLowTool);
    const std::vector<std::string> lowLow = Section(viewer_->Lines());
    EXPECT_EQ(std::count(lowLow.begin(), lowLow.end(), " Task Y2 (Y2; a low score is impaired):"), 1);
    // The verdict ends the section, before its closing line.
    ASSERT_GE(lowLow.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lowLow.end() - 3, lowLow.end() - 1),
              (std::vector<std::string>{" The case does not meet the criteria for a dissociation: neither task's "
                                        "score is a deficit, and the",
                                        " difference between the tasks is not significant."}));

    // Alt+H goes to Y1's direction, Tab to Y2's, Space turns it to high.
    ASSERT_NO_FATAL_FAILURE(BackToWorksheet());
    ASSERT_TRUE(WaitForXFocus(sheet_.get()));
    ASSERT_TRUE(XKeys({"alt+h"}));
    ASSERT_TRUE(WaitFor([this] { return FocusName(); }, std::string("chkHighImpaired1")));
    ASSERT_TRUE(XKeys({"Tab", "space"}));
    ASSERT_TRUE(WaitFor([this] { return Box("chkHighImpaired2")->isChecked(); }, true));
    EXPECT_FALSE(Box("chkHighImpaired1")->isChecked());
    ASSERT_TRUE(RunAndWaitForReport(3));
    const std::vector<std::string> lowHighTool =
        ToolReport(SavedInputsPath(), {"--dissociation", "--high-is-impaired", "2"});
    EXPECT_EQ(lastReport(lowHighTool), lowHighTool);
    const std::vector<std::string> lowHigh = Section(viewer_->Lines());
    EXPECT_EQ(std::count(lowHigh.begin(), lowHigh.end(), " Task Y2 (Y2; a high score is impaired):"), 1);
    EXPECT_EQ(std::count(lowHigh.begin(), lowHigh.end(), " One-tailed probability = 0.27316 "), 1);
    EXPECT_EQ(FileLines(SavedInputsPath()), savedBefore);

    // The program started again: a new worksheet reads the kept settings.
    viewer_->hide();
    ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    EXPECT_TRUE(Box("chkEachTask")->isChecked());
    EXPECT_FALSE(Box("chkHighImpaired1")->isChecked());
    EXPECT_TRUE(Box("chkHighImpaired2")->isChecked());
    ASSERT_TRUE(XKeys({"alt+l"}));
    ASSERT_TRUE(WaitFor([this] { return Field(2)->text(); }, QString()));
    ASSERT_NO_FATAL_FAILURE(StartWorksheet());
    EXPECT_TRUE(Box("chkEachTask")->isChecked());
    EXPECT_TRUE(Box("chkHighImpaired2")->isChecked());
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
}

} // namespace
