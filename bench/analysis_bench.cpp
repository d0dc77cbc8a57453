// Whole analyses from a validated request to the report's numbers: one
// million Monte Carlo trials per run, for one and for five covariates under
// each prior.

#include "analysis/case_series.hpp"
#include "analysis/messages.hpp"
#include "analysis/run.hpp"
#include "analysis/task_tests.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <initializer_list>
#include <vector>
#include <thread>

using namespace tarnwick;

namespace {

struct Variable {
    long double mean, sd, case_score;
};

// Variables in the order Y1, Y2, covariate 1..m; `lower` holds the lower
// triangle of the correlation matrix row by row, diagonal included.
AnalysisRequest MakeRequest(int n_controls, const std::vector<Variable>& vars,
                            const std::vector<long double>& lower)
{
    AnalysisRequest r;
    const int k = static_cast<int>(vars.size());
    r.n_covariates = k - 2;
    r.n_controls = n_controls;
    r.limit = LimitKind::TwoSided;
    for (int i = 1; i <= k; ++i) {
        r.means[i] = vars[i - 1].mean;
        r.sds[i] = vars[i - 1].sd;
        r.case_scores[i] = vars[i - 1].case_score;
    }
    std::size_t at = 0;
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= i; ++j) {
            r.corr(i, j) = lower[at];
            r.corr(j, i) = lower[at];
            ++at;
        }
    }
    return r;
}

AnalysisRequest OneCovariate(PriorKind prior)
{
    AnalysisRequest r = MakeRequest(20,
                                    {{100, 15, 85}, {50, 10, 55}, {30, 5, 28}},
                                    {1,
                                     0.6L, 1,
                                     0.4L, 0.3L, 1});
    r.prior = prior;
    return r;
}

AnalysisRequest FiveCovariates(PriorKind prior)
{
    AnalysisRequest r = MakeRequest(25,
                                    {{30, 6, 40}, {30, 6, 31},
                                     {10, 2, 10}, {12, 3, 13}, {0, 1, 0}, {5, 1, 5}, {7, 2, 6}},
                                    {1,
                                     0.7L, 1,
                                     0.3L, 0.2L, 1,
                                     0.2L, 0.3L, 0.1L, 1,
                                     0.1L, 0.1L, 0.15L, 0.2L, 1,
                                     0.25L, 0.2L, 0.05L, 0.05L, 0.05L, 1,
                                     0.15L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 1});
    r.prior = prior;
    return r;
}

// The resident high-water mark is per process, so on its own it would only
// ever show the largest benchmark run so far. On Linux it can be reset to the
// current resident size (clear_refs, value 5) and read back as VmHWM, which
// gives each benchmark its own peak; elsewhere the process-wide ru_maxrss is
// reported.
bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    if (!clear) return false;
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Peak resident size in MiB since the last successful reset (or since start).
double PeakResidentMiB(bool wasReset)
{
    if (wasReset) {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kib = 0;
                if (status >> kib) return kib / 1024.0;
                break;
            }
            status.ignore(4096, '\n');
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// With `histogram`, each run also bins the trials for the analysis's figure,
// as the desktop program's runs do.
void RunWhole(benchmark::State& state, const AnalysisRequest& request, bool histogram = false)
{
    const bool peakWasReset = ResetPeakResident();
    long long attempts = 0;
    std::vector<double> runMs; // wall time of each run, for the median
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ReportLines memo;
        EngineControl control;
        TrialHistogram bins;
        bins.bins = kTrialHistogramBins;
        if (histogram) control.histogram = &bins;
        AnalysisOutcome results = RunAnalysis(request, memo, false, &control);
        benchmark::DoNotOptimize(results);
        benchmark::DoNotOptimize(memo);
        benchmark::ClobberMemory();
        runMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!results) {
            state.SkipWithError("the analysis was refused");
            break;
        }
        attempts = results->trial_count;
    }
    if (!runMs.empty()) {
        std::sort(runMs.begin(), runMs.end());
        const std::size_t h = runMs.size() / 2;
        state.counters["median_ms"] = runMs.size() % 2 ? runMs[h] : (runMs[h - 1] + runMs[h]) / 2;
    }
    state.counters["trials"] = kAnalysisTrials;
    if (attempts > 0) state.counters["attempts"] = static_cast<double>(attempts);
    state.counters["peak_rss_MiB"] = PeakResidentMiB(peakWasReset);
}

void BM_Analysis_m1_Calibrated(benchmark::State& state)
{
    RunWhole(state, OneCovariate(PriorKind::Calibrated));
}
void BM_Analysis_m1_StandardTheory(benchmark::State& state)
{
    RunWhole(state, OneCovariate(PriorKind::StandardTheory));
}
void BM_Analysis_m5_Calibrated(benchmark::State& state)
{
    RunWhole(state, FiveCovariates(PriorKind::Calibrated));
}
void BM_Analysis_m5_StandardTheory(benchmark::State& state)
{
    RunWhole(state, FiveCovariates(PriorKind::StandardTheory));
}
void BM_Analysis_m1_Calibrated_FigureHistogram(benchmark::State& state)
{
    RunWhole(state, OneCovariate(PriorKind::Calibrated), true);
}

// Each task's own test, exact, as every run adds it after the trials: both
// tasks, two-sided limits.
void BM_TaskTests(benchmark::State& state, const AnalysisRequest& request)
{
    for (auto _ : state) benchmark::DoNotOptimize(TestEachTask(request, -1.2L, 0.8L));
}
BENCHMARK_CAPTURE(BM_TaskTests, m1, OneCovariate(PriorKind::Calibrated))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TaskTests, m5, FiveCovariates(PriorKind::Calibrated))->Unit(benchmark::kMicrosecond);

constexpr int kRuns = 3;

BENCHMARK(BM_Analysis_m1_Calibrated)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_Analysis_m1_StandardTheory)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_Analysis_m5_Calibrated)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_Analysis_m5_StandardTheory)->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_Analysis_m1_Calibrated_FigureHistogram)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

// A series of 16 cases against one control sample on 1, 2 and all cores: the
// speed-up over one core, and the peak memory per case running at once.
ControlSummary SeriesControls()
{
    std::string text = "y1,y2,c\n";
    for (int i = 0; i < 40; ++i) {
        const int a = (i * 37) % 23, b = (i * 11) % 17, c = (i * 7) % 13;
        text += std::to_string(90 + a + c) + "," + std::to_string(40 + b + a / 2) + "," + std::to_string(25 + c) + "\n";
    }
    CsvError error;
    const auto table = ParseCsv(text, error);
    return *SummarizeControls(*table, "series.csv", {"y1", "y2", {"c"}}, PriorKind::Calibrated).summary;
}

double gOneCoreSeconds = 0;

void BM_CaseSeries16(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    const ControlSummary controls = SeriesControls();
    std::vector<SeriesCase> cases;
    for (int i = 0; i < 16; ++i)
        cases.push_back({std::to_string(i), {80.0L + i, 55.0L - i / 2.0L, 20.0L + i % 7}});
    const bool peakWasReset = ResetPeakResident();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcomes = RunCaseSeries(controls, cases, PriorKind::Calibrated, LimitKind::TwoSided, {}, jobs);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(outcomes.data());
    }
    if (jobs == 1) gOneCoreSeconds = seconds;
    if (gOneCoreSeconds > 0) state.counters["speed_up"] = gOneCoreSeconds / seconds;
    const double peak = PeakResidentMiB(peakWasReset);
    state.counters["peak_rss_MiB"] = peak;
    state.counters["peak_MiB_per_case_at_once"] = peak / std::min(jobs, 16);
}

int AllCores()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

BENCHMARK(BM_CaseSeries16)->Arg(1)->Arg(2)->Arg(AllCores())->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
