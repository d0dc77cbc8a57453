#include "calibration/replication.hpp"

#include "analysis/control_summary.hpp"
#include "analysis/prior.hpp"
#include "analysis/run.hpp"
#include "numlib/distrib.hpp"

#include <charconv>

namespace tarnwick {

namespace {

// Keeps the first message of an analysis with its record instead of showing it.
std::string Text(long double x)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, r.ptr);
}

// The sample as the controls' CSV file would hold it: every value written
// with all its digits, so that the table reads back to the values drawn.
CsvTable SampleTable(const std::vector<std::vector<long double>>& sample, int m)
{
    CsvTable table;
    table.header = {"Y1", "Y2"};
    for (int c = 1; c <= m; ++c) table.header.push_back("C" + std::to_string(c));
    for (const auto& member : sample) {
        std::vector<std::string> row;
        for (const long double v : member) row.push_back(Text(v));
        table.rows.push_back(std::move(row));
    }
    return table;
}

ControlColumns Columns(const CsvTable& table)
{
    ControlColumns columns{table.header[0], table.header[1], {}};
    columns.covariates.assign(table.header.begin() + 2, table.header.end());
    return columns;
}

// The case's reported direction: the engine turns the percentage interval
// round when the case is above the controls, and otherwise gives the normal
// distribution function of the effect-size limits as they are.
bool ReportedUpperTail(const EngineResults& e)
{
    const tNormal_distribution normal(0, 1);
    return !(e[kPercentLower] == 100 * normal.Cdf(e[kEffectSizeLower]) &&
             e[kPercentUpper] == 100 * normal.Cdf(e[kEffectSizeUpper]));
}

} // namespace

long double TruePercentage(long double effect, bool upperTail)
{
    const tNormal_distribution normal(0, 1);
    return upperTail ? 100 * (1 - normal.Cdf(effect)) : 100 * normal.Cdf(effect);
}

ReplicationRecord RunReplication(const StudyDesign& design, const RealMatrix& factor, long long index)
{
    const Population& population = design.population;
    const GeneratorSeeds seeds = ReplicationSeeds(design.seed, index);
    RandomSeed1 = seeds.first;
    RandomSeed2 = seeds.second;
    tNormal_distribution normal(0, 1);

    std::vector<std::vector<long double>> sample;
    for (int i = 0; i < design.N; ++i) sample.push_back(DrawMember(population, factor, normal));
    const std::vector<long double> caseScores =
        ShiftedOnDifference(population, DrawMember(population, factor, normal), design.caseShift);

    ReplicationRecord record;
    record.index = index;
    record.trueEffect = StandingOf(population, caseScores).effect;

    // The sample-size rule of the strictest prior asked for.
    PriorKind strictest = PriorRules().front().kind;
    int largestReserve = -1;
    for (const PriorKind p : design.priors)
        if (RuleOf(p).reserve > largestReserve) {
            strictest = p;
            largestReserve = RuleOf(p).reserve;
        }
    const CsvTable table = SampleTable(sample, population.m);
    const SummaryOutcome summary = SummarizeControls(table, "the simulated controls", Columns(table), strictest);

    for (const PriorKind prior : design.priors) {
        PriorRecord r;
        if (!summary.summary) {
            r.status = summary.error;
            record.priors.push_back(r);
            continue;
        }
        const AnalysisRequest request = RequestFromControls(*summary.summary, caseScores, prior, LimitKind::TwoSided);
        ReportLines memo;
        const AnalysisOutcome results = RunAnalysis(request, memo, false, nullptr, design.trials);
        if (!results) {
            r.status = results.messages.empty() ? "refused" : results.messages.front().text;
            record.priors.push_back(r);
            continue;
        }
        const EngineResults& e = results->results_out;
        r.pTwoTailed = e[kTwoTailedP];
        r.pOneTailed = e[kOneTailedP];
        r.upperTail = ReportedUpperTail(e);
        r.effectLower = e[kEffectSizeLower];
        r.effectUpper = e[kEffectSizeUpper];
        r.percentageLower = e[kPercentLower];
        r.percentageUpper = e[kPercentUpper];
        record.priors.push_back(r);
    }
    return record;
}

} // namespace tarnwick
