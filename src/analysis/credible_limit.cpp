#include "credible_limit.hpp"

#include <array>

namespace {

constexpr std::array<LimitRule, 3> kLimitRules{{
    {LimitKind::TwoSided, "two-sided", " 95% Credible limit required: Two-sided", true, true},
    {LimitKind::OneSidedLower, "lower", " 95% Credible limit required: One-sided lower", true, false},
    {LimitKind::OneSidedUpper, "upper", " 95% Credible limit required: One-sided upper", false, true},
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
    return kLimitRules.front();
}

const LimitRule* LimitNamed(const std::string& name)
{
    for (const LimitRule& rule : kLimitRules)
        if (name == rule.name) return &rule;
    return nullptr;
}
