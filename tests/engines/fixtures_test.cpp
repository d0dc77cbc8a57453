// Every reference fixture reproduced by the full analysis run.

#include "analysis/run.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

// Turns each stored result file into one test case and checks that RunAnalysis gives the same
// numbers. FindRawFixtures reads the prior, the limit and the inputs' path out of the file names
// when the parameterised tests are registered, before any test runs, so adding a fixture needs no
// change here. ReproducesEveryNumber then runs the inputs, collects the results under the names
// the raw file uses and compares the two sets in both directions.
struct RawFixture {
    std::string label;  // e.g. example1.calibrated.two
    std::string inputs; // path of NAME.txt
    std::string raw;    // path of NAME.PRIOR.LIMIT.raw.txt
    PriorKind prior;
    LimitKind limit;
};

std::vector<RawFixture> FindRawFixtures()
{
    std::vector<RawFixture> found;
    for (const std::string& dir : {FixturePath(""), FixturePath("extreme")}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            const std::string suffix = ".raw.txt";
            // The length test comes first because the subtraction is unsigned and would wrap for a
            // name shorter than the suffix. A non-zero compare means another ending.
            if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix))
                continue;
            const std::string label = file.substr(0, file.size() - suffix.size());
            const auto limitDot = label.rfind('.');
            // Splitting from the right lets NAME hold dots of its own:
            // small_task_sds.units10.standard.two gives the limit "two", the prior "standard" and
            // the inputs small_task_sds.units10.txt.
            const auto priorDot = label.rfind('.', limitDot - 1);
            const std::string name = label.substr(0, priorDot);
            const std::string prior = label.substr(priorDot + 1, limitDot - priorDot - 1);
            const std::string limit = label.substr(limitDot + 1);
            RawFixture f;
            f.label = label;
            f.inputs = (entry.path().parent_path() / (name + ".txt")).string();
            f.raw = entry.path().string();
            f.prior = prior == "standard" ? PriorKind::StandardTheory : PriorKind::Calibrated;
            f.limit = limit == "two" ? LimitKind::TwoSided
                      : limit == "lower" ? LimitKind::OneSidedLower
                                         : LimitKind::OneSidedUpper;
            found.push_back(f);
        }
    }
    // Directory iteration has no specified order; sorting keeps the order of the tests the same
    // between machines.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    return found;
}

// The tolerance is absolute up to magnitude 1 and relative above it: an expected 0.001 allows
// 1e-12, an expected 50 allows 5e-11. A NaN on either side makes the comparison false, so it
// fails.
bool Agrees(long double actual, long double expected)
{
    const long double diff = std::fabs(actual - expected);
    return diff <= 1e-12L * std::fmax(1.0L, std::fabs(expected));
}

class FixtureTest : public testing::TestWithParam<RawFixture> {};

TEST_P(FixtureTest, ReproducesEveryNumber)
{
    const RawFixture& f = GetParam();
    const AnalysisRequest request = ReadFixtureRequest(f.inputs, f.prior, f.limit);
    ReportLines memo;
    const AnalysisOutcome results = RunAnalysis(request, memo);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results.messages.empty());

    const auto expected = ReadRawResults(f.raw);
    ASSERT_FALSE(expected.empty());
    std::map<std::string, long double> actual;
    for (int i = 1; i <= request.n_covariates + 2; ++i) actual["CaseZ[" + std::to_string(i) + "]"] = results->CaseZ[i];
    for (int i = 1; i <= 2; ++i) {
        actual["cond_means_out[" + std::to_string(i) + "]"] = results->cond_means_out[i];
        actual["cond_sds_out[" + std::to_string(i) + "]"] = results->cond_sds_out[i];
    }
    actual["partial_r_out"] = results->partial_r_out;
    actual["z_y1_out"] = results->z_y1_out;
    actual["z_y2_out"] = results->z_y2_out;
    for (int i = 1; i <= 8; ++i) actual["results_out[" + std::to_string(i) + "]"] = results->results_out[i];
    // Only a calibrated fixture may list trial_count; the size check below would fail if the sets
    // differed. With one covariate that makes 19 names, against 18 for the standard prior.
    if (f.prior == PriorKind::Calibrated) actual["trial_count"] = results->trial_count;

    for (const auto& [name, value] : expected) {
        // The count must be asserted before actual[name] is read, since operator[] would insert a
        // zero for a missing name.
        ASSERT_TRUE(actual.count(name)) << name << " not produced";
        EXPECT_TRUE(Agrees(actual[name], value))
            << name << ": got " << static_cast<double>(actual[name]) << " expected " << static_cast<double>(value);
    }
    EXPECT_EQ(actual.size(), expected.size());

    const EngineResults& out = results->results_out;
    // Exact equality holds because doubling a binary floating-point number loses nothing.
    EXPECT_EQ(out[kTwoTailedP], 2 * out[kOneTailedP]);
    EXPECT_LE(out[kTwoTailedP], 1);
    EXPECT_LE(out[kPercentMoreExtreme], 50);
    EXPECT_LE(out[kEffectSizeLower], out[kEffectSizeUpper]);
    EXPECT_LE(out[kPercentLower], out[kPercentUpper]);
    for (int i = 3; i <= kMaxDim; ++i) EXPECT_EQ(results->cond_means_out[i], 0) << i;
    if (f.prior == PriorKind::Calibrated) {
        EXPECT_GE(results->trial_count, kAnalysisTrials);
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, FixtureTest, testing::ValuesIn(FindRawFixtures()),
                         [](const testing::TestParamInfo<RawFixture>& info) {
                             std::string name = info.param.label;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // example1.calibrated.two becomes example1_calibrated_two.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
