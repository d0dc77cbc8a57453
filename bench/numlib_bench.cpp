// Timings of the numerical building blocks the engines spend their trials in.

#include "numlib/distrib.hpp"
#include "numlib/matrix_handling.hpp"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tarnwick;

namespace {

// The generator's state is in two globals that carry over from one benchmark to the next. Each
// benchmark that draws calls this before its loop, so it times the same sequence whichever
// benchmarks ran earlier, and again when the library repeats the function with a larger iteration
// count.
void ResetSeeds()
{
    RandomSeed1 = kStartSeed1;
    RandomSeed2 = kStartSeed2;
}

// ---- Generator and distributions ---------------------------------------

void BM_UniformRandom(benchmark::State& state)
{
    ResetSeeds();
    for (auto _ : state) {
        benchmark::DoNotOptimize(UniformRandom());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniformRandom);

void BM_NormalRandom(benchmark::State& state)
{
    ResetSeeds();
    tNormal_distribution normal(0, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Random());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalRandom);

// Draws in a row, as a trial's noise takes them (4 for one covariate, 12 for
// five); items are draws.
void BM_NormalRandomValues(benchmark::State& state)
{
    ResetSeeds();
    tNormal_distribution normal(0, 1);
    const int n = static_cast<int>(state.range(0));
    // Room for at most 32 draws, so an Arg registered below must not exceed that.
    long double values[32];
    for (auto _ : state) {
        normal.RandomValues(n, values);
        benchmark::DoNotOptimize(values);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NormalRandomValues)->Arg(4)->Arg(12);

void BM_ChiSquareRandom(benchmark::State& state)
{
    ResetSeeds();
    // The argument is the degrees of freedom, 10 or 200 as registered below.
    tChi_square_distribution chi(static_cast<long double>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(chi.Random());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChiSquareRandom)->Arg(10)->Arg(200);

// 61 arguments from -3 to 3 in steps of 0.1, visited in turn.
template <long double (tNormal_distribution::*Cdf)(long double) const>
void BM_NormalCdf(benchmark::State& state)
{
    std::vector<long double> xs;
    // Dividing a whole counter keeps rounding from building up along the grid: i = -30 gives -3, i
    // = 0 gives exactly 0.
    for (int i = -30; i <= 30; ++i) xs.push_back(i / 10.0L);
    tNormal_distribution normal(0, 1);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((normal.*Cdf)(xs[k]));
        // Wraps after the last argument with a compare, which keeps a division out of the timed
        // loop.
        if (++k == xs.size()) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalCdf<&tNormal_distribution::Cdf>)->Name("BM_NormalCdf");

// The faster form for averages, on the same 61 arguments in one call.
void BM_NormalCdfsForAveraging(benchmark::State& state)
{
    std::vector<long double> xs;
    for (int i = -30; i <= 30; ++i) xs.push_back(i / 10.0L);
    std::vector<long double> values(xs.size());
    tNormal_distribution normal(0, 1);
    for (auto _ : state) {
        normal.CdfsForAveraging(xs.data(), values.data(), static_cast<long>(xs.size()));
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    // One iteration evaluates 61 arguments, so counting values makes the rate comparable with
    // BM_NormalCdf, which does one per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(xs.size()));
}
BENCHMARK(BM_NormalCdfsForAveraging);

// ---- Matrices -------------------------------------------------------------

constexpr int kOrder = 12;

// A fixed, well-conditioned positive definite matrix: an AR(1)-style
// correlation structure (rho = 0.5) plus a little of a constant term.
tMatrix FixedPositiveDefinite()
{
    tMatrix a;
    for (int i = 1; i <= kOrder; ++i) {
        for (int j = 1; j <= kOrder; ++j) {
            long double r = 1;
            // Leaves r at 0.5 to the power |i - j|. For i = 1, j = 3 the loop runs twice, r is
            // 0.25 and the entry is 0.9 * 0.25 + 0.1 = 0.325; on the diagonal it does not run and
            // the entry is 1.
            for (int d = i > j ? i - j : j - i; d > 0; --d) r *= 0.5L;
            a(i, j) = 0.9L * r + 0.1L;
        }
    }
    return a;
}

void BM_Cholesky12(benchmark::State& state)
{
    const tMatrix input = FixedPositiveDefinite();
    for (auto _ : state) {
        tMatrix a = input; // factor the same matrix every time
        // Makes the compiler treat the matrix as unknown here, so it cannot work out any of the
        // factorisation ahead from the fixed input. The copy above is inside the timed loop and
        // counts in the result.
        benchmark::DoNotOptimize(a);
        const bool ok = static_cast<bool>(Cholesky(kOrder, a));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(a);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Cholesky12);

void BM_MatInverse12(benchmark::State& state)
{
    const tMatrix input = FixedPositiveDefinite();
    tMatrix inverse;
    for (auto _ : state) {
        // A fresh copy gives each inversion the same input, whatever the call does to its
        // argument; its cost is timed too.
        tMatrix a = input;
        benchmark::DoNotOptimize(a);
        const bool ok = MatInverse(a, kOrder, inverse);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(inverse);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatInverse12);

// ---- Sorting --------------------------------------------------------------

void BM_QuickSort(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ResetSeeds();
    std::vector<long double> unsorted(n);
    for (auto& x : unsorted) x = UniformRandom();
    std::vector<long double> work(n);
    for (auto _ : state) {
        // Refilling a million values would otherwise count as sorting time. Without the refill,
        // every iteration after the first would sort data already in order.
        state.PauseTiming();
        work = unsorted; // every iteration sorts the same shuffled data
        state.ResumeTiming();
        QuickSort(1, n, work.data());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QuickSort)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
