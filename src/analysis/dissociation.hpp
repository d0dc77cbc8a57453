#pragma once
// Whether the case's two tasks, with the difference between them, meet the
// published criteria for a dissociation at the significance level .05:
// - classical: a deficit on one task, none on the other, and the difference
//   significant (two-tailed);
// - strong: deficits on both tasks, and the difference significant;
// - otherwise none, with the criterion that was not met.
// Worded as a result of criteria, never as a diagnosis. Every front end and
// every writer takes it from here.

#include "analysis/task_tests.hpp"

#include <array>
#include <string>

namespace tarnwick {

enum class DissociationPattern { Classical, Strong, None };

struct DissociationVerdict {
    DissociationPattern pattern = DissociationPattern::None;
    int impairedTask = 0; // 1 or 2 for a classical dissociation, else 0
    std::string text;     // one plain sentence
};

// Its word in the JSON and the CSV: "classical", "strong" or "none".
const char* PatternName(DissociationPattern pattern);

// `names` are Y1's and Y2's; `differenceTwoTailed` is the difference test's
// two-tailed probability.
DissociationVerdict ClassifyDissociation(const std::array<TaskResult, 2>& tasks, long double differenceTwoTailed,
                                         const std::array<std::string, 2>& names);

} // namespace tarnwick
