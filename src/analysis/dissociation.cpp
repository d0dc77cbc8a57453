/*
 * Sorts a case into a classical, a strong or no dissociation from three yes-or-no facts: a deficit
 * on each task and a significant difference between them. The deficits arrive already judged in
 * the task results, while the difference is tested here against the significance level. The
 * verdict starts as none, and just the two branches that meet the criteria change the pattern;
 * each branch writes its own sentence.
 */
#include "analysis/dissociation.hpp"

namespace tarnwick {

const char* PatternName(DissociationPattern pattern)
{
    switch (pattern) {
    case DissociationPattern::Classical: return "classical";
    case DissociationPattern::Strong: return "strong";
    case DissociationPattern::None: break;
    }
    return "none";
}

DissociationVerdict ClassifyDissociation(const std::array<TaskResult, 2>& tasks, long double differenceTwoTailed,
                                         const std::array<std::string, 2>& names)
{
    const bool on1 = tasks[0].deficit, on2 = tasks[1].deficit;
    // Strictly below the level: a probability equal to it, or a NaN, counts as not significant.
    const bool differs = differenceTwoTailed < kSignificanceLevel;
    DissociationVerdict v;
    if (on1 != on2) {
        const int impaired = on1 ? 1 : 2;
        const std::string& deficit = names[static_cast<size_t>(impaired - 1)];
        // The index of the other task: impaired 1 gives names[1], impaired 2 gives names[0].
        const std::string& spared = names[static_cast<size_t>(2 - impaired)];
        if (differs) {
            v.pattern = DissociationPattern::Classical;
            v.impairedTask = impaired;
            v.text = "The case meets the criteria for a classical dissociation: a deficit on " + deficit +
                     ", none on " + spared + ", and the difference between the tasks is significant.";
        } else {
            // The pattern stays none and impairedTask stays 0 here, although one task is a
            // deficit; the text alone names it.
            v.text = "The case does not meet the criteria for a dissociation: a deficit on " + deficit +
                     " only, but the difference between the tasks is not significant.";
        }
    } else if (on1) {
        if (differs) {
            v.pattern = DissociationPattern::Strong;
            v.text = "The case meets the criteria for a strong dissociation: deficits on both tasks, and the "
                     "difference between the tasks is significant.";
        } else {
            v.text = "The case does not meet the criteria for a dissociation: deficits on both tasks, but the "
                     "difference between the tasks is not significant.";
        }
    } else {
        v.text = differs ? "The case does not meet the criteria for a dissociation: the difference between the tasks "
                           "is significant, but neither task's score is a deficit."
                         : "The case does not meet the criteria for a dissociation: neither task's score is a deficit, "
                           "and the difference between the tasks is not significant.";
    }
    return v;
}

} // namespace tarnwick
