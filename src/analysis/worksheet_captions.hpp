#pragma once

namespace tarnwick {

// Captions every front end shows: the worksheet's group titles and the
// notes box (the choices themselves are the rows of PriorRules() and
// LimitRules()), the progress of a run and the results viewer.

inline constexpr const char* PriorGroupCaption = "Choose form of prior...";
inline constexpr const char* LimitGroupCaption = "95% credible limit required...";
inline constexpr int kMaxNotesLength = 250;
inline constexpr const char* ProgressCaption = "Computing the analysis...";
// Said where a run was started when the user stopped it (Cancel, Escape).
inline constexpr const char* AnalysisStoppedText = "The analysis was stopped.";
// The viewer's title is this followed by the program's title.
inline constexpr const char* ResultsViewerTitlePrefix = "Results viewer: ";
// Each task's own test: the box that asks for it in the report, and the
// caption of the choices that a task's high score is impaired.
inline constexpr const char* EachTaskCaption = "Test each task and classify the dissociation";
inline constexpr const char* HighIsImpairedCaption = "A high score is impaired (errors, times) on:";
// The name Save Output offers first.
inline constexpr const char* DefaultResultsFileName = "results.txt";

} // namespace tarnwick
