// The incomplete gamma for shape 1/2 over many arguments at once.

#include "numlib/gamma_functions.hpp"
#include "numlib/half_shape_lanes.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

using namespace tarnwick;

TEST(RegularizedGammaPHalfForAveraging, BlocksGiveTheSingleValuesAtEitherWidth)
{
    // Arguments for the series (below 3/2) and for the fraction interleaved,
    // with the special cases among them, in blocks of every length up to 9,
    // whose short groups fill spare lanes, and in one long block.
    std::vector<long double> x;
    for (long double v = 0; v < 1.6L; v += 0.00731L) {
        x.push_back(v);
        x.push_back(1.5L + v * v * 17);
    }
    for (long double v : {0.0L, 4e-12L, 6e-12L, 1.5L, std::nextafter(1.5L, 0.0L), kNaN, 2147483647.0L, 1e4L})
        x.push_back(v);
    std::vector<long double> single(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) single[i] = RegularizedGammaPHalfForAveraging(x[i]);
    const auto same = [](long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); };

    ASSERT_TRUE(LaneWidthAvailable(LaneWidth::Two));
    for (LaneWidth width : {LaneWidth::Two, LaneWidth::Four}) {
        if (!LaneWidthAvailable(width)) {
            std::printf("This processor has no 256-bit vectors: four lanes not checked\n");
            continue;
        }
        std::vector<long double> out(x.size());
        for (int n = 1; n <= 9; ++n) {
            for (std::size_t start = 0; start + n <= x.size(); start += n)
                RegularizedGammaPHalfForAveraging(&x[start], &out[start], n, width);
            for (std::size_t i = 0; i + n <= x.size(); ++i)
                ASSERT_PRED2(same, out[i], single[i]) << n << " " << static_cast<double>(x[i]);
        }
        RegularizedGammaPHalfForAveraging(x.data(), out.data(), static_cast<int>(x.size()), width);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_PRED2(same, out[i], single[i]) << static_cast<double>(x[i]);
    }
    // The values are those of the extended form to about 1e-15.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isnan(x[i])) continue;
        ASSERT_LD_NEAR(single[i], RegularizedGammaPHalf(x[i]), 5e-15L) << static_cast<double>(x[i]);
    }
}

TEST(RegularizedGammaPHalfForAveraging, LanesThatStopEarlyRaiseNoFurtherFaults)
{
    // An argument that stops within a few steps beside one that takes many:
    // the early one must not run on into overflow (a large x in the
    // fraction) or underflow (a tiny x in the series) while the other
    // finishes. Together they raise what they raise one by one: nothing for
    // the series' arguments, underflow in the exponential for the large ones.
    const long double groups[][4] = {{1.5L, 2e9L, 1.5L, 34384.1L},
                                     {1.5016L, 34453.1L, 700.0L, 1.6L},
                                     {6e-12L, 1.49L, 1e-9L, 1.2L},
                                     {1.4999L, 1e-11L, 3e-8L, 1e-10L}};
    constexpr int kFaults = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID | FE_UNDERFLOW;
    for (const auto& group : groups) {
        std::feclearexcept(FE_ALL_EXCEPT);
        for (long double x : group) RegularizedGammaPHalfForAveraging(x);
        const int alone = std::fetestexcept(kFaults);
        EXPECT_EQ(alone, group[1] < 1.5L ? 0 : FE_UNDERFLOW);
        for (LaneWidth width : {LaneWidth::Two, LaneWidth::Four}) {
            if (!LaneWidthAvailable(width)) continue;
            long double out[4];
            std::feclearexcept(FE_ALL_EXCEPT);
            RegularizedGammaPHalfForAveraging(group, out, 4, width);
            EXPECT_EQ(std::fetestexcept(kFaults), alone) << static_cast<double>(group[0]) << " "
                                                         << static_cast<double>(group[1]);
        }
    }
}
