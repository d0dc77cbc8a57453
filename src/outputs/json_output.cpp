/*
 * Writes one analysis as JSON by appending text, with the layout held in the literals. The request
 * supplies the inputs, the worksheet the variables' names, and the results the computed figures.
 * AnalysisJson writes the inputs object and then the results object, which TasksJson ends with the
 * tasks and the verdict. Commas are placed by hand, so a member added or moved needs its
 * separators checked.
 */
#include "outputs/json_output.hpp"

#include "analysis/dissociation.hpp"
#include "analysis/prior.hpp"
#include "outputs/json_text.hpp"

#include <cmath>
#include <string>

namespace tarnwick {

namespace {

// Writes elements 1 to n, since these vectors count from 1; n = 0 gives an empty array.
std::string Array(const tVector& v, int n)
{
    std::string out = "[";
    for (int i = 1; i <= n; ++i) out += (i > 1 ? ", " : "") + JsonNumber(v[i]);
    return out + "]";
}

// An estimate with the credible limits the chosen kind of limit gives.
std::string Estimate(LimitKind limit, long double estimate, long double lower, long double upper)
{
    // A bound that the limit does not have is left out rather than written as null, so readers
    // must test for the key.
    std::string out = "{\"estimate\": " + JsonNumber(estimate);
    if (RuleOf(limit).hasLower) out += ", \"lower\": " + JsonNumber(lower);
    if (RuleOf(limit).hasUpper) out += ", \"upper\": " + JsonNumber(upper);
    return out + "}";
}

// Each task's own test and the verdict of the criteria.
std::string TasksJson(const AnalysisRequest& r, const AnalysisResults& res, const std::array<std::string, 2>& names)
{
    std::string j = "    \"tasks\": [";
    for (size_t t = 0; t < 2; ++t) {
        const TaskResult& task = res.tasks[t];
        j += t ? ",\n      {" : "\n      {";
        j += "\"name\": " + JsonString(names[t]);
        j += std::string(", \"impaired_when\": \"") + ImpairedWhenName(task.impairedWhen) + "\"";
        j += ", \"p_one_tailed\": " + JsonNumber(task.pOneTailed);
        j += ", \"p_two_tailed\": " + JsonNumber(task.pTwoTailed);
        j += ", \"percentage_below\": " +
             Estimate(r.limit, task.percentBelow, task.percentLower, task.percentUpper);
        j += ", \"effect_size\": " + Estimate(r.limit, task.test.effectSize, task.effectLower, task.effectUpper);
        // The std::string is needed because + cannot join two C strings, which the literal and the
        // conditional both are.
        j += std::string(", \"deficit\": ") + (task.deficit ? "true" : "false") + "}";
    }
    j += "\n    ],\n";
    // The verdict is worked out here from both tasks and the analysis's two-tailed p, the same
    // slot that AnalysisJson writes as p_two_tailed.
    const DissociationVerdict verdict = ClassifyDissociation(res.tasks, res.results_out[kTwoTailedP], names);
    j += std::string("    \"dissociation\": {\"pattern\": \"") + PatternName(verdict.pattern) + "\", \"impaired_task\": ";
    // The impaired task counts from 1 and 0 means none: 1 picks names[0], 0 gives null.
    j += verdict.impairedTask ? JsonString(names[static_cast<size_t>(verdict.impairedTask - 1)]) : "null";
    j += ", \"text\": " + JsonString(verdict.text) + "}\n";
    return j;
}

} // namespace

std::string AnalysisJson(const WorksheetRecord& w, const AnalysisRequest& r, const AnalysisResults& res,
                         long long trialsRun)
{
    // The length of each input array and of CaseZ: 3 covariates give 5 entries.
    const int k = r.n_covariates + 2;
    std::string j = "{\n  \"inputs\": {\n";
    j += "    \"n_covariates\": " + std::to_string(r.n_covariates) + ",\n";
    j += "    \"n_controls\": " + std::to_string(r.n_controls) + ",\n";
    j += std::string("    \"prior\": \"") + RuleOf(r.prior).name + "\",\n";
    j += std::string("    \"limit\": \"") + RuleOf(r.limit).name + "\",\n";
    j += "    \"names\": [";
    // A variable without a grid row gets an empty name, which keeps the names in step with the
    // means, SDs and scores.
    for (int i = 0; i < k; ++i)
        j += (i ? ", " : "") +
             JsonString(i < static_cast<int>(w.grid.size()) ? w.grid[static_cast<size_t>(i)][1] : "");
    j += "],\n";
    j += "    \"means\": " + Array(r.means, k) + ",\n";
    j += "    \"sds\": " + Array(r.sds, k) + ",\n";
    j += "    \"case_scores\": " + Array(r.case_scores, k) + ",\n";
    j += "    \"correlations\": [";
    for (int i = 1; i <= k; ++i) {
        // Array takes a vector, so each matrix row is copied into one first; both triangles are
        // written.
        tVector row;
        for (int c = 1; c <= k; ++c) row[c] = r.corr(i, c);
        j += (i > 1 ? ", " : "") + Array(row, k);
    }
    j += "]\n  },\n  \"results\": {\n";
    j += "    \"CaseZ\": " + Array(res.CaseZ, k) + ",\n";
    j += "    \"cond_means_out\": " + Array(res.cond_means_out, 2) + ",\n";
    j += "    \"cond_sds_out\": " + Array(res.cond_sds_out, 2) + ",\n";
    j += "    \"partial_r_out\": " + JsonNumber(res.partial_r_out) + ",\n";
    j += "    \"z_y1_out\": " + JsonNumber(res.z_y1_out) + ",\n";
    j += "    \"z_y2_out\": " + JsonNumber(res.z_y2_out) + ",\n";
    tVector eight;
    // Slots count from 1, so slot 1 becomes the first element of the JSON array.
    for (int i = 1; i <= kResultSlots; ++i) eight[i] = res.results_out[i];
    j += "    \"results_out\": " + Array(eight, kResultSlots) + ",\n";
    // An engine that keeps every trial made the analysis's number; one that
    // rejects some counts its attempts, rejected ones included.
    const long long trials = RuleOf(r.prior).rejectsTrials ? res.trial_count : trialsRun;
    j += "    \"trial_count\": " + std::to_string(trials) + ",\n";
    // Two values of unit variance correlated at r differ with variance 1 + 1 - 2r: r = 0.5 gives
    // an SD of 1, and r = 1 gives 0.
    j += "    \"z_difference_sd\": " + JsonNumber(std::sqrt(2.0L - 2.0L * res.partial_r_out)) + ",\n";
    // The named members below repeat slots of results_out, so both forms carry the same numbers.
    const EngineResults& out = res.results_out;
    j += "    \"p_one_tailed\": " + JsonNumber(out[kOneTailedP]) + ",\n";
    j += "    \"p_two_tailed\": " + JsonNumber(out[kTwoTailedP]) + ",\n";
    j += "    \"effect_size\": " +
         Estimate(r.limit, out[kEffectSize], out[kEffectSizeLower], out[kEffectSizeUpper]) + ",\n";
    j += "    \"percentage_more_extreme\": " +
         Estimate(r.limit, out[kPercentMoreExtreme], out[kPercentLower], out[kPercentUpper]) + ",\n";
    // This has to stay the last member of the results, because its text ends without a comma.
    j += TasksJson(r, res, TaskNames(w));
    j += "  }\n}\n";
    return j;
}

} // namespace tarnwick
