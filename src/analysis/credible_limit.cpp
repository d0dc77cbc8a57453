/*
 * Keeps one fixed table of credible limit kinds and looks rows up in it by kind or by word; what
 * the lookups return points into that static table, so it stays valid while the program runs.
 */
#include "analysis/credible_limit.hpp"

#include <array>

namespace tarnwick {

namespace {

constexpr std::array<LimitRule, 3> kLimitRules{{
    {LimitKind::TwoSided, "two-sided", "Two-sided", " 95% Credible limit required: Two-sided", "two-sided 95% credible interval",
     true, true},
    {LimitKind::OneSidedLower, "lower", "One-sided  lower", " 95% Credible limit required: One-sided lower",
     "one-sided lower 95% credible limit", true, false},
    {LimitKind::OneSidedUpper, "upper", "One-sided upper", " 95% Credible limit required: One-sided upper",
     "one-sided upper 95% credible limit", false, true},
}};

} // namespace

std::span<const LimitRule> LimitRules()
{
    return kLimitRules;
}

const LimitRule& RuleOf(LimitKind limit)
{
    for (const LimitRule& rule : kLimitRules)
        if (rule.kind == limit) return rule;
    // A value outside the three kinds gets the first row, two-sided, because a reference must
    // refer to some row.
    return kLimitRules.front();
}

const LimitRule* LimitNamed(const std::string& name)
{
    for (const LimitRule& rule : kLimitRules)
        if (name == rule.name) return &rule;
    return nullptr;
}

} // namespace tarnwick
