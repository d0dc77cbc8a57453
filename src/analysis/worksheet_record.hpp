#pragma once
// The worksheet's contents as texts, without any widget: what validation,
// request assembly, the report and the saved-inputs file work from.

#include "analysis/analysis_request.hpp"
#include "analysis/settings.hpp"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tarnwick {

inline constexpr int WorksheetFieldCount = 8;

struct WorksheetRecord {
    // txtInput1..txtinput8 as typed, whether each is shown, and their labels' captions.
    std::array<std::string, WorksheetFieldCount> fieldTexts{};
    std::array<bool, WorksheetFieldCount> fieldVisible{true, true, false, false, false, false, false, false};
    std::array<std::string, WorksheetFieldCount> labelCaptions{Label1Caption, Label2Caption};
    // Grid cell texts [row][column]: column 0 row number ("1", "2", ...),
    // 1 name, 2 mean, 3 SD, 4 case's score; rows in variable order.
    std::vector<std::array<std::string, GridColumnCount>> grid;
    // Grid cells whose value is known more precisely than their text shows
    // (imported from the controls' raw data and not edited since), by
    // (row, column): the request takes these values instead of the texts.
    std::map<std::pair<int, int>, double> exactCells;
    // When the summary data come from the controls' raw scores: the report's
    // line naming the file and the rows used (ControlsSourceLine); else empty.
    std::string controlsSource;
    std::string itemsCaption = ItemsCaption;
    std::string sdCaption = SdColumnCaption;
    std::string commentsCaption = CommentsCaption;
    std::vector<std::string> notes; // lines of memoComments
    PriorKind prior = PriorKind::Calibrated; // Prior_radio
    LimitKind limit = LimitKind::TwoSided;   // RadioGroup1
    TaskChoices tasks;
    tStoredMatrix correlations = tStoredMatrix::Identity();
    // The report cites the thesis instead of the paper.
    bool thesisCitation = false;

    // An empty worksheet of `rows` grid rows with the default names.
    static WorksheetRecord Empty(int rows = DefaultGridRowCount);
    // Gives the grid `rows` rows, keeping the texts of rows that stay and
    // numbering and naming the new ones.
    void ResizeGrid(int rows);
};

// Default names of grid rows 0..6.
const char* DefaultRowName(int row);

inline constexpr int kCaseScoreColumn = 4;

// The names of the two tasks, Y1's and Y2's, as the grid gives them.
std::array<std::string, 2> TaskNames(const WorksheetRecord& record);

// The worksheet without what describes the patient: the case's scores and
// the notes go; the control sample (names, N, means, SDs, correlations) stays.
WorksheetRecord ControlSampleOnly(WorksheetRecord record);

} // namespace tarnwick
