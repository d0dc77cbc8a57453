// Inversion, the Cholesky factor and its failures, the positive-definiteness
// test, sub-matrices and partitions, the conditional normal, the Kronecker
// product and the sort.

#include "numlib/matrix_handling.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

// Largest deviation of the product of the leading blocks from the identity.
long double DistanceFromIdentity(const tMatrix& A, const tMatrix& B, int n)
{
    tMatrix P;
    MatMultiplyRect(A, B, n, n, n, P);
    long double worst = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) worst = std::max(worst, std::fabs(P(i, j) - (i == j ? 1 : 0)));
    return worst;
}

} // namespace

// ---- MatInverse -------------------------------------------------------------

TEST(MatInverse, InvertsAndZerosEverythingOutsideTheBlock)
{
    const tMatrix A = MatrixOf({{4, 1, 2, 0.5L}, {1, 3, 0, 1}, {2, 0, 5, -1}, {0.5L, 1, -1, 6}});
    tMatrix Ainv = Patterned(3);
    EXPECT_TRUE(MatInverse(A, 4, Ainv));
    EXPECT_LT(DistanceFromIdentity(A, Ainv, 4), 1e-17L);
    EXPECT_LT(DistanceFromIdentity(Ainv, A, 4), 1e-17L);
    for (int i = 1; i <= kMaxDim; ++i)
        for (int j = 1; j <= kMaxDim; ++j)
            if (i > 4 || j > 4) {
                ASSERT_EQ(Ainv(i, j), 0.0L) << i << "," << j;
            }
}

TEST(MatInverse, ExchangeMatrixIsItsOwnInverse)
{
    const tMatrix A = MatrixOf({{0, 1}, {1, 0}});
    tMatrix Ainv;
    EXPECT_TRUE(MatInverse(A, 2, Ainv));
    EXPECT_TRUE(SameMatrix(Ainv, A));
}

TEST(MatInverse, EntryBelowPivotThresholdIsPassedOver)
{
    // Column 1 of row 1 is 1e-11, not zero but below 1e-10: row 2 is the
    // pivot. Gauss-Jordan by hand after exchanging the rows:
    //   W = (1, 1; 1e-11, 1), Ainv = (0, 1; 1, 0)
    //   row 2 -= 1e-11 row 1: W22 = d = 1 - 1e-11, Ainv row 2 = (1, -1e-11)
    //   row 2 /= d (r = 1/d): Ainv row 2 = (r, -1e-11 r)
    //   row 1 -= row 2:       Ainv row 1 = (-r, 1 + 1e-11 r)
    const tMatrix A = MatrixOf({{1e-11L, 1}, {1, 1}});
    tMatrix Ainv;
    EXPECT_TRUE(MatInverse(A, 2, Ainv));

    const long double d = -1e-11L * 1 + 1;
    const long double r = 1 / d;
    EXPECT_EQ(Ainv(1, 1), -r);
    EXPECT_EQ(Ainv(1, 2), 1e-11L * r + 1);
    EXPECT_EQ(Ainv(2, 1), r);
    EXPECT_EQ(Ainv(2, 2), -1e-11L * r);
    EXPECT_LT(DistanceFromIdentity(Ainv, A, 2), 1e-18L);
    EXPECT_LT(DistanceFromIdentity(A, Ainv, 2), 1e-18L);
}

TEST(MatInverse, FirstAcceptablePivotIsTakenNotTheLargest)
{
    // 1e-9 passes the threshold, so row 1 stays the pivot although row 2's
    // entry is larger. By hand (r1 = 1/1e-9):
    //   row 1 *= r1:          W row 1 = (1e-9 r1, r1),  Ainv row 1 = (r1, 0)
    //   row 2 -= row 1:       W22 = 1 - r1,             Ainv row 2 = (-r1, 1)
    //   row 2 /= W22 (r2):    Ainv row 2 = (-r1 r2, r2)
    //   row 1 -= r1 row 2:    Ainv row 1 = (-r1 (-r1 r2) + r1, -r1 r2)
    const tMatrix A = MatrixOf({{1e-9L, 1}, {1, 1}});
    tMatrix Ainv;
    EXPECT_TRUE(MatInverse(A, 2, Ainv));

    const long double r1 = 1 / 1e-9L;
    const long double w12 = 1 * r1;
    const long double r2 = 1 / (-1 * w12 + 1);
    const long double a21 = -r1 * r2;
    EXPECT_EQ(Ainv(2, 1), a21);
    EXPECT_EQ(Ainv(2, 2), r2);
    EXPECT_EQ(Ainv(1, 1), -w12 * a21 + r1);
    EXPECT_EQ(Ainv(1, 2), -w12 * r2);
    // The small pivot costs accuracy (about 1e-11 in Ainv(1,1), against
    // 1e-19 with row 2 as pivot): the price of the fixed rule.
    EXPECT_LD_NEAR(Ainv(1, 1), -1.000000001000000001L, 2e-11L);
    EXPECT_GT(std::fabs(Ainv(1, 1) - -1.000000001000000001L), 1e-12L);
}

TEST(MatInverse, FirstColumnBelowThresholdReturnsTheIdentity)
{
    const tMatrix A = MatrixOf({{1e-11L, 2, 3}, {-5e-11L, 4, 5}, {0, 6, 7}});
    tMatrix Ainv = Patterned(8);
    EXPECT_FALSE(MatInverse(A, 3, Ainv));
    EXPECT_TRUE(SameMatrix(Ainv, MatrixOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
}

TEST(MatInverse, SingularLaterColumnLeavesTheEliminationSoFar)
{
    // Column 1 eliminates row 2 to (0, 0); column 2 has no pivot.
    const tMatrix A = MatrixOf({{1, 2}, {2, 4}});
    tMatrix Ainv = Patterned(8);
    EXPECT_FALSE(MatInverse(A, 2, Ainv));
    EXPECT_TRUE(SameMatrix(Ainv, MatrixOf({{1, 0}, {-2, 1}})));
}

// ---- Cholesky and IsPositiveDefinite ----------------------------------------

TEST(Cholesky, FactorOfTwoByTwoIgnoresTheUpperTriangle)
{
    tMatrix A = Patterned(0);
    A(1, 1) = 4;
    A(1, 2) = 99; // not read; becomes 0
    A(2, 1) = 2;
    A(2, 2) = 5;
    tMatrix expected = A;
    expected(1, 1) = 2;
    expected(1, 2) = 0;
    expected(2, 1) = 1;
    expected(2, 2) = 2;
    EXPECT_TRUE(Cholesky(2, A));
    EXPECT_TRUE(SameMatrix(A, expected));
}

TEST(Cholesky, FactorTimesItsTransposeGivesTheMatrix)
{
    const tMatrix A = MatrixOf({{4, 1, 2, 0.5L}, {1, 3, 0, 1}, {2, 0, 5, -1}, {0.5L, 1, -1, 6}});
    tMatrix L = A;
    ASSERT_TRUE(Cholesky(4, L));
    tMatrix Lt, product;
    MatTranspose(L, 4, Lt);
    MatMultiplyRect(L, Lt, 4, 4, 4, product);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            EXPECT_LD_NEAR(product(i, j), A(i, j), 1e-17L);
            if (j > i) {
                EXPECT_EQ(L(i, j), 0.0L);
            }
        }
}

struct CholeskyFailure {
    const char* name;
    int n;
    tMatrix input;
    int column;          // the failing column
    long double sum;     // its diagonal sum
    tMatrix after;       // A when the routine returns
};

void PrintTo(const CholeskyFailure& c, std::ostream* os)
{
    *os << c.name;
}

class CholeskyStops : public ::testing::TestWithParam<CholeskyFailure> {};

TEST_P(CholeskyStops, AtTheFailingColumnWithItsSum)
{
    const CholeskyFailure& c = GetParam();
    tMatrix A = c.input;
    const FactorOutcome outcome = Cholesky(c.n, A);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.failedColumn, c.column);
    EXPECT_EQ(outcome.failedSum, c.sum);
    EXPECT_TRUE(SameMatrix(A, c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CholeskyStops,
    ::testing::Values(
        // Column 1 fails: A unchanged.
        CholeskyFailure{"NegativeFirstDiagonal", 2, MatrixOf({{-2, 7}, {1, 5}}), 1, -2, MatrixOf({{-2, 7}, {1, 5}})},
        CholeskyFailure{"ZeroFirstDiagonal", 2, MatrixOf({{0, 0}, {0, 1}}), 1, 0, MatrixOf({{0, 0}, {0, 1}})},
        // Column 2: s = 1 - 1*1 = 0. Column 1 holds the factor (1, 1),
        // the rest is still the input.
        CholeskyFailure{"SingularOnes", 2, MatrixOf({{1, 1}, {1, 1}}), 2, 0, MatrixOf({{1, 1}, {1, 1}})},
        // Column 3: L = (2; 1, 2; 1, 0), s = 0.5 - 1 - 0 = -0.5.
        CholeskyFailure{"ThirdColumn", 3, MatrixOf({{4, 8, 9}, {2, 5, 7}, {2, 1, 0.5L}}), 3, -0.5L,
                        MatrixOf({{2, 8, 9}, {1, 2, 7}, {1, 0, 0.5L}})}),
    [](const ::testing::TestParamInfo<CholeskyFailure>& info) { return std::string(info.param.name); });

struct DefinitenessCase {
    const char* name;
    int n;
    tMatrix A;
    bool expected;
};

void PrintTo(const DefinitenessCase& c, std::ostream* os)
{
    *os << c.name;
}

class IsPositiveDefiniteCase : public ::testing::TestWithParam<DefinitenessCase> {};

TEST_P(IsPositiveDefiniteCase, SilentVerdict)
{
    const DefinitenessCase& c = GetParam();
    EXPECT_EQ(IsPositiveDefinite(c.n, c.A), c.expected);
}

const long double kJustBelow = std::nextafter(1e-12L, 0.0L);

INSTANTIATE_TEST_SUITE_P(
    Cases, IsPositiveDefiniteCase,
    ::testing::Values(DefinitenessCase{"Correlation09", 2, MatrixOf({{1, 0.9L}, {0.9L, 1}}), true},
                      DefinitenessCase{"Correlation1", 2, MatrixOf({{1, 1}, {1, 1}}), false},
                      DefinitenessCase{"UpperTriangleIgnored", 2, MatrixOf({{1, 5}, {0.9L, 1}}), true},
                      DefinitenessCase{"FirstDiagonalExactlyThreshold", 1, MatrixOf({{1e-12L}}), true},
                      DefinitenessCase{"FirstDiagonalJustBelow", 1, MatrixOf({{kJustBelow}}), false},
                      DefinitenessCase{"SecondSumExactlyThreshold", 2, MatrixOf({{1, 0}, {0, 1e-12L}}), true},
                      DefinitenessCase{"SecondSumJustBelow", 2, MatrixOf({{1, 0}, {0, kJustBelow}}), false},
                      DefinitenessCase{"NegativeDiagonal", 2, MatrixOf({{-1, 0}, {0, 1}}), false},
                      DefinitenessCase{"FailsInThirdColumn", 3,
                                       MatrixOf({{1, 0.5L, 0.5L}, {0.5L, 1, -0.5L}, {0.5L, -0.5L, 1}}), false},
                      DefinitenessCase{"OnlyLeadingBlockCounts", 2,
                                       MatrixOf({{1, 0.5L, 0.5L}, {0.5L, 1, -0.5L}, {0.5L, -0.5L, 1}}), true}),
    [](const ::testing::TestParamInfo<DefinitenessCase>& info) { return std::string(info.param.name); });

// ---- Sub-matrices, partitions, conditional normal ---------------------------

TEST(ExtractSubMatrix, PacksSelectedRowsAndColumnsZeroElsewhere)
{
    const tMatrix A = Patterned(0);
    tBoolVector mask;
    mask[1] = true;
    mask[3] = true;
    mask[5] = true; // beyond n: ignored
    tMatrix B = Patterned(7);
    ExtractSubMatrix(A, 4, mask, B);
    EXPECT_TRUE(SameMatrix(B, MatrixOf({{A(1, 1), A(1, 3)}, {A(3, 1), A(3, 3)}})));
}

TEST(PartitionMatrix, LowerLeftBlockIsTheTransposeOfTheUpperRight)
{
    const tMatrix A = MatrixOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    tMatrix A11 = Patterned(1), A12 = Patterned(2), A21 = Patterned(3), A22 = Patterned(4);
    PartitionMatrix(A, 3, 1, A11, A12, A21, A22);
    EXPECT_TRUE(SameMatrix(A11, MatrixOf({{1}})));
    EXPECT_TRUE(SameMatrix(A12, MatrixOf({{2, 3}})));
    EXPECT_TRUE(SameMatrix(A21, MatrixOf({{2}, {3}}))); // not (4; 7)
    EXPECT_TRUE(SameMatrix(A22, MatrixOf({{5, 6}, {8, 9}})));
}

TEST(ConditionalNormal, OneFixedVariable)
{
    // S = (4, 1, 2.4; 1, 1, 0.8; 2.4, 0.8, 16); given x3 = 34 (mean 30):
    // cov = S11 - S12 S21 / 16, mean = (10, 20) + S12 * 4 / 16.
    const tMatrix R = MatrixOf({{1, 0.5L, 0.3L}, {0.5L, 1, 0.2L}, {0.3L, 0.2L, 1}});
    tVector sd, mean, x;
    sd[1] = 2, sd[2] = 1, sd[3] = 4;
    mean[1] = 10, mean[2] = 20, mean[3] = 30;
    x[3] = 34;
    tMatrix cov = Patterned(5);
    tVector condMean = PatternedVector(70);
    ConditionalNormal(3, 1, R, sd, mean, x, cov, condMean);

    const long double expectedCov[2][2] = {{3.64L, 0.88L}, {0.88L, 0.96L}};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) EXPECT_LD_NEAR(cov(i, j), expectedCov[i - 1][j - 1], 1e-17L);
    EXPECT_LD_NEAR(condMean[1], 10.6L, 1e-16L);
    EXPECT_LD_NEAR(condMean[2], 20.2L, 1e-16L);

    for (int i = 1; i <= kMaxDim; ++i) {
        if (i > 2) {
            EXPECT_EQ(condMean[i], 70 + i);
        }
        for (int j = 1; j <= kMaxDim; ++j)
            if (i > 2 || j > 2) {
                ASSERT_EQ(cov(i, j), 0.0L);
            }
    }
}

TEST(ConditionalNormal, TwoFixedVariables)
{
    // Reference figures from S11 - S12 S22^-1 S21 and mean1 + S12 S22^-1 d at 30 digits.
    const tMatrix R = MatrixOf(
        {{1, 0.6L, 0.3L, 0.2L}, {0.6L, 1, 0.4L, 0.1L}, {0.3L, 0.4L, 1, 0.5L}, {0.2L, 0.1L, 0.5L, 1}});
    tVector sd, mean, x;
    sd[1] = 2, sd[2] = 0.5L, sd[3] = 3, sd[4] = 1.5L;
    mean[1] = 100, mean[2] = 50, mean[3] = 10, mean[4] = -5;
    x[3] = 13, x[4] = -4;
    tMatrix cov;
    tVector condMean;
    ConditionalNormal(4, 2, R, sd, mean, x, cov, condMean);
    EXPECT_LD_NEAR(cov(1, 1), 3.62666666666666666667L, 1e-16L);
    EXPECT_LD_NEAR(cov(1, 2), 0.486666666666666666667L, 1e-16L);
    EXPECT_LD_NEAR(cov(2, 1), 0.486666666666666666667L, 1e-16L);
    EXPECT_LD_NEAR(cov(2, 2), 0.206666666666666666667L, 1e-16L);
    EXPECT_LD_NEAR(condMean[1], 100.622222222222222222L, 1e-15L);
    EXPECT_LD_NEAR(condMean[2], 50.1888888888888888889L, 1e-15L);
}

// ---- Kronecker ----------------------------------------------------------------

TEST(Kronecker, BlocksOfTheProduct)
{
    const tMatrix A = MatrixOf({{1, 2}, {3, 4}});
    const tMatrix B = MatrixOf({{0, 5, -1}, {6, 7, 0.5L}});
    tMatrix C = Patterned(1);
    int rows = 0, cols = 0;
    bool ok = false;
    Kronecker(A, B, 2, 2, 2, 3, C, rows, cols, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 6);
    EXPECT_TRUE(SameMatrix(C, MatrixOf({{0, 5, -1, 0, 10, -2},
                                        {6, 7, 0.5L, 12, 14, 1},
                                        {0, 15, -3, 0, 20, -4},
                                        {18, 21, 1.5L, 24, 28, 2}})));
}

TEST(Kronecker, ProductLimitOfTwenty)
{
    const tMatrix A = Patterned(0), B = Patterned(1);
    tMatrix C = Patterned(2);
    int rows = -1, cols = -2;
    bool ok = true;

    Kronecker(A, B, 5, 1, 5, 1, C, rows, cols, ok); // 25 rows
    EXPECT_FALSE(ok);
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(cols, -2);
    EXPECT_TRUE(SameMatrix(C, Patterned(2)));

    Kronecker(A, B, 1, 3, 1, 7, C, rows, cols, ok); // 21 columns
    EXPECT_FALSE(ok);
    EXPECT_TRUE(SameMatrix(C, Patterned(2)));

    Kronecker(A, B, 4, 2, 5, 10, C, rows, cols, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(cols, 20);
    EXPECT_EQ(C(20, 20), A(4, 2) * B(5, 10));
    EXPECT_EQ(C(7, 13), A(2, 2) * B(2, 3));
}

// ---- QuickSort ------------------------------------------------------------------

namespace {

std::vector<long double> RandomValues(size_t count, int seed, long double levels = 0)
{
    RandomSeed1 = seed;
    RandomSeed2 = kStartSeed2;
    std::vector<long double> v(count);
    for (auto& x : v) {
        x = UniformRandom() * 200 - 100;
        if (levels > 0) x = std::floor(x * levels / 200);
    }
    return v;
}

void ExpectSortsLikeStdSort(std::vector<long double> values)
{
    std::vector<long double> expected = values;
    std::sort(expected.begin(), expected.end());
    QuickSort(1, static_cast<int>(values.size()), values.data());
    EXPECT_TRUE(values == expected);
}

struct SortJob {
    long double* data;
    int lo, hi;
};

// Runs the sort on a thread with a 64 KB stack: a recursion as deep as the
// array is long cannot fit there.
bool SortOnSmallStack(long double* data, int lo, int hi)
{
    SortJob job{data, lo, hi};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t thread;
    const auto body = [](void* p) -> void* {
        auto* j = static_cast<SortJob*>(p);
        QuickSort(j->lo, j->hi, j->data);
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attr, body, &job) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

} // namespace

TEST(QuickSort, EmptyAndSingleRangesChangeNothing)
{
    std::vector<long double> a = {3, 1, 2};
    QuickSort(2, 2, a.data());
    QuickSort(3, 1, a.data());
    QuickSort(1, 0, a.data());
    EXPECT_EQ(a, (std::vector<long double>{3, 1, 2}));
}

TEST(QuickSort, SortsOnlyTheGivenRange)
{
    std::vector<long double> a = {9, 8, 7, 3, 1, 2, 0, -1};
    QuickSort(3, 6, a.data()); // positions 3..6 counted from 1
    EXPECT_EQ(a, (std::vector<long double>{9, 8, 1, 2, 3, 7, 0, -1}));
}

TEST(QuickSort, SmallArraysWithTiesAndNegatives)
{
    const std::vector<std::vector<long double>> cases = {
        {2, 1},       {1, 2},          {5, 5, 5, 5},          {-0.5L, 3, -7, 3, 0, -7, 11},
        {1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 1, 2, 1, 2, 1, 2}, {1e300L, -1e-300L, 0, 1e-4000L, -1e4000L}};
    for (const auto& c : cases) ExpectSortsLikeStdSort(c);
}

TEST(QuickSort, RandomDataMatchesStdSort)
{
    ExpectSortsLikeStdSort(RandomValues(300000, 12345));
    ExpectSortsLikeStdSort(RandomValues(200000, 54321, 50)); // 50 distinct values, long runs of ties
}

TEST(QuickSort, LongRunsOfOneValue)
{
    // Elements equal to the pivot stop both scans, so a long run of one
    // value splits evenly: the sort stays fast and its stack shallow.
    std::vector<long double> a = RandomValues(500000, 777);
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 1000 != 0) a[i] = 0.25L;
    std::vector<long double> expected = a;
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(SortOnSmallStack(a.data(), 1, static_cast<int>(a.size())));
    EXPECT_TRUE(a == expected);
}

namespace {

// Both run in a child process: the exit code tells whether the sort worked;
// a stack overflow or a stray read ends the child with a signal instead.
[[noreturn]] void SortOrderedInputsAndExit(int count)
{
    std::vector<long double> up(count);
    std::vector<long double> down(count);
    for (int i = 0; i < count; ++i) {
        up[i] = i * 0.5L;
        down[i] = (count - i) * 0.5L;
    }
    const bool ran = SortOnSmallStack(up.data(), 1, count) && SortOnSmallStack(down.data(), 1, count);
    const bool sorted = std::is_sorted(up.begin(), up.end()) && std::is_sorted(down.begin(), down.end()) &&
                        up.front() == 0 && down.front() == 0.5L && down.back() == count * 0.5L;
    std::exit(ran && sorted ? 0 : 1);
}

[[noreturn]] void SortAfterUnreadablePageAndExit()
{
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED || mprotect(mapped, page, PROT_NONE) != 0) std::exit(2);
    auto* a = reinterpret_cast<long double*>(static_cast<char*>(mapped) + page);
    const long double input[] = {5, 9, 7, 6, 8, 1};
    std::copy(std::begin(input), std::end(input), a);
    QuickSort(1, 6, a);
    const long double expected[] = {1, 5, 6, 7, 8, 9};
    std::exit(std::equal(std::begin(expected), std::end(expected), a) ? 0 : 1);
}

} // namespace

using QuickSortDeathTest = ::testing::Test;

TEST_F(QuickSortDeathTest, OrderedInputKeepsTheStackBounded)
{
    // Ordered input is the worst case of the last-element pivot: the work
    // grows with the square of the length, so 10,000 values stand in for a
    // million here. A recursion as deep as the array overflows the 64 KB
    // stack from about 2,000 values on.
    EXPECT_EXIT(SortOrderedInputsAndExit(10000), ::testing::ExitedWithCode(0), "");
}

TEST_F(QuickSortDeathTest, DownwardScanStopsAtLo)
{
    // All elements but the last exceed the pivot; position lo starts a page
    // whose predecessor is unreadable, so a scan past lo would crash.
    EXPECT_EXIT(SortAfterUnreadablePageAndExit(), ::testing::ExitedWithCode(0), "");
}
