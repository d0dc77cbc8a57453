#pragma once
// The kinds of credible limit, one row each: its word, its report line and
// the limits it gives.

#include <span>
#include <string>

namespace tarnwick {

enum class LimitKind { TwoSided = 0, OneSidedLower = 1, OneSidedUpper = 2 };

struct LimitRule {
    LimitKind kind;
    // Its word on the tool's command line and in the JSON.
    const char* name;
    // Its choice on the worksheet.
    const char* choiceCaption;
    // The report's line naming it.
    const char* reportLine;
    // The figure's caption naming it.
    const char* figureCaption;
    bool hasLower, hasUpper; // which limits it gives; both when two-sided
};

// The kinds in the worksheet's order (its radio buttons, the tool's choices).
std::span<const LimitRule> LimitRules();
const LimitRule& RuleOf(LimitKind limit);
// The kind called `name`, or null.
const LimitRule* LimitNamed(const std::string& name);

} // namespace tarnwick
