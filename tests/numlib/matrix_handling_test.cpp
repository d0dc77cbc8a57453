#include "matrix_handling.hpp"

#include <gtest/gtest.h>

TEST(PrintMatrix, IdentityOfTwo)
{
    tMatrix I;
    I(1, 1) = 1;
    I(2, 2) = 1;
    ReportLines memo;
    PrintMatrix(I, 2, "T", memo);
    const ReportLines expected = {"T", "   1.00000   0.00000   ", "   0.00000   1.00000   ", ""};
    EXPECT_EQ(memo, expected);
}
