// The matrix and vector types and their elementary routines: which elements
// each routine writes, aliasing of inputs and outputs, the order of the
// accumulated sums and the printed text.

#include "numlib/matrix_handling.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Square and not symmetric, with nine different values, so a transposition that moves or drops an
// element shows. All of them are exact in binary, as the exact comparisons need.
const tMatrix kA3 = MatrixOf({{1.5L, -2, 0.25L}, {3, 0.5L, -1}, {-4, 2, 7}});

} // namespace

TEST(MatZero, ClearsAllFourHundredElements)
{
    // No element of this pattern is 0 (the smallest is 1 + 100 + 1 = 102), so an element left
    // uncleared is found.
    tMatrix M = Patterned(1);
    MatZero(M);
    EXPECT_TRUE(SameMatrix(M, tMatrix{}));
}

TEST(ElementwiseRoutines, WriteOnlyTheLeadingBlock)
{
    // The three bases keep the sources and the old contents apart. At (1,1) A is 101.5, B is -899
    // and C0 is 7878, so the sum is -797.5 and the difference 1000.5, all exact.
    const tMatrix A = Patterned(0.5L);
    const tMatrix B = Patterned(-1000);
    const tMatrix C0 = Patterned(7777);

    tMatrix copy = C0, sum = C0, difference = C0, accumulatedRect = C0;
    MatCopy(A, 2, copy);
    MatAdd(A, B, 2, sum);
    MatSubtract(A, B, 2, difference);
    // This routine adds to what the output already holds: (1,1) becomes 7878 + 101.5 = 7979.5. The
    // other three overwrite.
    MatAddToRect(A, 2, 3, accumulatedRect);

    tMatrix expectCopy = C0, expectSum = C0, expectDifference = C0, expectAccumulatedRect = C0;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) {
            expectAccumulatedRect(i, j) = C0(i, j) + A(i, j);
            // Column 3 belongs only to the 2 by 3 rectangle; the square routines were given order
            // 2 and must leave it alone.
            if (j > 2) continue;
            expectCopy(i, j) = A(i, j);
            expectSum(i, j) = A(i, j) + B(i, j);
            expectDifference(i, j) = A(i, j) - B(i, j);
        }
    EXPECT_TRUE(SameMatrix(copy, expectCopy));
    EXPECT_TRUE(SameMatrix(sum, expectSum));
    EXPECT_TRUE(SameMatrix(difference, expectDifference));
    EXPECT_TRUE(SameMatrix(accumulatedRect, expectAccumulatedRect));
}

TEST(ElementwiseRoutines, ScaleAndDivideWriteOnlyTheirBlock)
{
    const tMatrix A = Patterned(0.25L);
    const tMatrix B0 = Patterned(5000);

    // The in-place cases start as A, so outside their block they must still hold A's values, while
    // the others must keep B0's.
    tMatrix scaled = B0, scaledInPlace = A, scaledRect = B0, dividedInPlace = A;
    MatScale(2, A, scaled, -1.5L);
    MatScaleBy(2, scaledInPlace, -1.5L);
    // The row count comes before the column count. The 3 by 2 block here and the 2 by 3 block
    // below would expose swapped extents.
    MatScaleRect(3, 2, A, -1.5L, scaledRect);
    MatDivideBy(2, 3, dividedInPlace, 4);

    tMatrix expectScaled = B0, expectScaledInPlace = A, expectScaledRect = B0, expectDivided = A;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            if (i <= 2 && j <= 2) {
                expectScaled(i, j) = -1.5L * A(i, j);
                expectScaledInPlace(i, j) = -1.5L * A(i, j);
            }
            if (j <= 2) expectScaledRect(i, j) = -1.5L * A(i, j);
            if (i <= 2) expectDivided(i, j) = A(i, j) / 4;
        }
    EXPECT_TRUE(SameMatrix(scaled, expectScaled));
    EXPECT_TRUE(SameMatrix(scaledInPlace, expectScaledInPlace));
    EXPECT_TRUE(SameMatrix(scaledRect, expectScaledRect));
    EXPECT_TRUE(SameMatrix(dividedInPlace, expectDivided));
}

TEST(MatDivide, DividesByTheDoubleValueOfTheDivisor)
{
    // 0.1 as a double is not 0.1 as an extended: the quotient shows which one was used.
    tMatrix B = Patterned(9);
    MatDivide(1, MatrixOf({{1}}), B, 0.1);
    const long double viaDouble = 1.0L / static_cast<long double>(0.1);
    EXPECT_EQ(B(1, 1), viaDouble);
    // This holds only where long double is wider than double; with equal widths both quotients
    // would be the same number.
    EXPECT_NE(B(1, 1), 1.0L / 0.1L);
    EXPECT_EQ(B(1, 2), Patterned(9)(1, 2));
}

TEST(MatMultiplyRect, TwoByThreeTimesThreeByTwo)
{
    const tMatrix A = MatrixOf({{1, 2, 3}, {4, 5, 6}});
    const tMatrix B = MatrixOf({{7, 8}, {9, 10}, {11, 12}});
    tMatrix C = Patterned(600);
    // The extents are rows of A, the shared inner dimension, then columns of B. Element (1,1) is
    // 1*7 + 2*9 + 3*11 = 58.
    MatMultiplyRect(A, B, 2, 3, 2, C);
    tMatrix expected = Patterned(600);
    expected(1, 1) = 58;
    expected(1, 2) = 64;
    expected(2, 1) = 139;
    expected(2, 2) = 154;
    EXPECT_TRUE(SameMatrix(C, expected));
}

TEST(MatrixProducts, SumTheTermsInIndexOrder)
{
    // 1 + 1e20 loses the 1 in extended precision, so index order gives 0;
    // any other order gives 1.
    const tMatrix row = MatrixOf({{1, 1e20L, -1e20L}});
    tMatrix ones;
    for (int t = 1; t <= 3; ++t) ones(t, 1) = 1;
    tVector onesVec;
    VecFill(3, onesVec, 1);

    tMatrix C;
    // Summed forwards, (1 + 1e20) - 1e20 is 0; summed backwards, (-1e20 + 1e20) + 1 would be 1.
    MatMultiplyRect(row, ones, 1, 3, 1, C);
    EXPECT_EQ(C(1, 1), 0.0L);

    tVector w;
    // The square form also computes rows 2 and 3, which are zero in this matrix; only w[1]
    // matters.
    MatVecMultiply(row, 3, onesVec, w);
    EXPECT_EQ(w[1], 0.0L);
    MatVecMultiplyRect(row, 1, 3, onesVec, w);
    EXPECT_EQ(w[1], 0.0L);
}

TEST(MatTranspose, OutputMayBeTheInputAndOutsideIsKept)
{
    tMatrix separate = Patterned(50);
    MatTranspose(kA3, 3, separate);
    tMatrix expected = Patterned(50);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) expected(j, i) = kA3(i, j);
    EXPECT_TRUE(SameMatrix(separate, expected));

    tMatrix inPlace = Patterned(50);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) inPlace(i, j) = kA3(i, j);
    // Copying element by element over the input would lose values: once (2,1) takes the -2 from
    // (1,2), its own 3 is gone before it can be moved.
    MatTranspose(inPlace, 3, inPlace);
    EXPECT_TRUE(SameMatrix(inPlace, expected));
}

TEST(MatTransposeRect, HoldsTheTransposeAndZerosElsewhere)
{
    const tMatrix A = MatrixOf({{1, 2, 3}, {4, 5, 6}});
    const tMatrix expected = MatrixOf({{1, 4}, {2, 5}, {3, 6}});

    // Unlike MatTranspose, this routine clears everything outside the result, so the pattern must
    // vanish and expected has zeros there.
    tMatrix B = Patterned(1);
    MatTransposeRect(A, 2, 3, B);
    EXPECT_TRUE(SameMatrix(B, expected));

    tMatrix inPlace = A;
    // A stray value in the far corner shows that the clearing also covers all of the matrix when
    // input and output are the same.
    inPlace(20, 20) = 99;
    MatTransposeRect(inPlace, 2, 3, inPlace);
    EXPECT_TRUE(SameMatrix(inPlace, expected));
}

TEST(MatVecMultiply, ProductAndUntouchedTail)
{
    const tMatrix A = MatrixOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    tVector v;
    v[1] = 1;
    v[2] = -1;
    v[3] = 0.5L;

    tVector w = PatternedVector(100);
    MatVecMultiply(A, 3, v, w);
    tVector expected = PatternedVector(100);
    // Row 1 gives 1 - 2 + 1.5 = 0.5, row 2 gives 4 - 5 + 3 = 2 and row 3 gives 7 - 8 + 4.5 = 3.5.
    expected[1] = 0.5L;
    expected[2] = 2;
    expected[3] = 3.5L;
    EXPECT_TRUE(SameVector(w, expected));

    // The input is a private copy: the output may be the very same vector.
    tVector inPlace = v;
    // If row 2 read the freshly written 0.5 instead of the original 1, it would give 2 - 5 + 3 =
    // 0, not 2.
    MatVecMultiply(A, 3, inPlace, inPlace);
    tVector expectedInPlace = v;
    expectedInPlace[1] = 0.5L;
    expectedInPlace[2] = 2;
    expectedInPlace[3] = 3.5L;
    EXPECT_TRUE(SameVector(inPlace, expectedInPlace));
}

TEST(MatVecMultiplyRect, ThreeRowsTwoColumnsLeavesElementsFourToTwenty)
{
    // Column 3 lies outside the two columns used; including it would add 100 * 3 = 300 to each
    // sum.
    const tMatrix A = MatrixOf({{1, 2, 100}, {3, 4, 100}, {5, 6, 100}});
    tVector v = PatternedVector(0); // v[3] = 3 must not enter the sums
    v[1] = 2;
    v[2] = -1;

    tVector w = PatternedVector(500);
    MatVecMultiplyRect(A, 3, 2, v, w);
    tVector expected = PatternedVector(500);
    expected[1] = 0;
    expected[2] = 2;
    expected[3] = 4;
    EXPECT_TRUE(SameVector(w, expected));
}

TEST(VectorRoutines, WriteOnlyElementsOneToN)
{
    tVector sum = PatternedVector(900);
    VecAdd(3, PatternedVector(0.5L), PatternedVector(10), sum);
    tVector expected = PatternedVector(900);
    // Element 1 is 1.5 + 11 = 12.5; from element 4 on, the 900 pattern must survive.
    for (int i = 1; i <= 3; ++i) expected[i] = (0.5L + i) + (10 + i);
    EXPECT_TRUE(SameVector(sum, expected));

    tVector filled = PatternedVector(900);
    VecFill(4, filled, -2.5L);
    expected = PatternedVector(900);
    for (int i = 1; i <= 4; ++i) expected[i] = -2.5L;
    EXPECT_TRUE(SameVector(filled, expected));
}

TEST(CorrelationConversions, CovarianceAndSumsOfSquares)
{
    const tMatrix R = MatrixOf({{1, 0.5L}, {0.5L, 1}});
    tVector sd;
    sd[1] = 2;
    sd[2] = 3;

    tMatrix S = Patterned(40);
    // Each correlation is multiplied by both standard deviations: (1,2) is 0.5 * 2 * 3 = 3, and
    // the diagonal holds the variances 4 and 9.
    CorrToCov(R, 2, sd, S);
    tMatrix expected = Patterned(40);
    expected(1, 1) = 4;
    expected(1, 2) = 3;
    expected(2, 1) = 3;
    expected(2, 2) = 9;
    EXPECT_TRUE(SameMatrix(S, expected));

    tMatrix sscp = Patterned(40);
    // The covariances are multiplied by the count less one: with 11, (1,1) is 4 * 10 = 40. The
    // expected matrix is reused because its surroundings are still the 40 pattern.
    CorrToSSCP(R, 2, 11, sd, sscp);
    expected(1, 1) = 40;
    expected(1, 2) = 30;
    expected(2, 1) = 30;
    expected(2, 2) = 90;
    EXPECT_TRUE(SameMatrix(sscp, expected));

    tMatrix single = Patterned(40);
    // A count of 1 makes the factor 0, and the block must be written as zeros, not skipped.
    CorrToSSCP(R, 2, 1, sd, single);
    expected(1, 1) = expected(1, 2) = expected(2, 1) = expected(2, 2) = 0;
    EXPECT_TRUE(SameMatrix(single, expected));
}

TEST(PrintMatrix, IdentityOfTwo)
{
    tMatrix I;
    I(1, 1) = 1;
    I(2, 2) = 1;
    ReportLines memo;
    PrintMatrix(I, 2, "T", memo);
    // A row line opens with three spaces and has three more after each number; an empty line
    // closes the matrix.
    const ReportLines expected = {"T", "   1.00000   0.00000   ", "   0.00000   1.00000   ", ""};
    EXPECT_EQ(memo, expected);
}

TEST(PrintMatrix, AppendsNumbersAtTheirNaturalWidth)
{
    ReportLines memo = {"earlier line"};
    // Existing lines are kept. Numbers are rounded to five decimals and not padded to a common
    // width, so 1e-6 prints as 0.00000 and columns need not line up.
    PrintMatrix(MatrixOf({{-0.25L, 123.456789L}, {1e-6L, -10}}), 2, " Title:", memo);
    const ReportLines expected = {"earlier line", " Title:", "   -0.25000   123.45679   ",
                                  "   0.00000   -10.00000   ", ""};
    EXPECT_EQ(memo, expected);
}

TEST(PrintMatrix, EmptyBlockGivesTitleAndEmptyLine)
{
    ReportLines memo;
    PrintMatrix(Patterned(1), 0, "T", memo);
    EXPECT_EQ(memo, (ReportLines{"T", ""}));
}

TEST(PrintVector, OneLineWithoutTrailingEmptyLine)
{
    tVector V = PatternedVector(0);
    V[1] = 1;
    V[2] = -0.25L;
    // The sixth decimal rounds up, giving 2.00001. V[4] is 4 and must not be printed.
    V[3] = 2.000006L;
    ReportLines memo = {"earlier line"};
    PrintVector(V, 3, "V", memo);
    EXPECT_EQ(memo, (ReportLines{"earlier line", "V", "   1.00000   -0.25000   2.00001   "}));

    ReportLines empty;
    // With no elements the number line still appears, holding just its three opening spaces,
    // whereas an empty matrix has no row lines.
    PrintVector(V, 0, "V", empty);
    EXPECT_EQ(empty, (ReportLines{"V", "   "}));
}
