#pragma once
// The probability distributions the engines draw from. As the numerical
// library's entry point it brings in the topics they rest on: the argument
// checks, powers, the gamma functions, the incomplete gamma's lanes and the
// generator.

#include "numlib/argument_checks.hpp"
#include "numlib/gamma_functions.hpp"
#include "numlib/generator.hpp"
#include "numlib/half_shape_lanes.hpp"
#include "numlib/powers.hpp"
#include "numlib/real.hpp"

namespace tarnwick {

// The logarithmic acceptance tests of the normal and gamma generators:
// x2 <= -4 ln u, and 2 ln u + z <= am1 ln(1 + z / am1) (for y = z + am1 > 0),
// decided exactly as in extended precision.
bool NormalLogTestAccepts(tReal x2, tReal u);
// Whether the normal generator's squeezes settle the attempt (u, v), x = v/u,
// without the logarithm; if so, accept tells the outcome.
bool NormalSqueezesSettle(tReal u, tReal v, bool& accept);
bool GammaLogTestAccepts(tReal u, tReal z, tReal y, tReal am1);

struct tDistributionParameter {
    tReal Value = 0;
    bool IsIntegral = false;
    tReal LowerBound = 0; // exclusive
    tReal UpperBound = 0; // exclusive
};

class tDistribution {
public:
    virtual ~tDistribution() = default;

    virtual bool SetParameters(tReal p1, tReal p2, tReal p3);
    virtual bool InSupport(tReal x) const;
    virtual tReal Density(tReal x) const;
    virtual tReal PointMass(tReal x) const;
    virtual tReal Cdf(tReal x) const;
    virtual tReal IntervalProbability(tReal a, tReal b) const;
    virtual tReal Quantile(tReal p) const = 0;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual tReal Mean() const = 0;
    virtual tReal Variance() const = 0;
    virtual tReal StdDev() const;
    virtual tReal Random();

    int ParameterCount() const { return FParameterCount; }
    const tDistributionParameter& Parameter(int i) const { return FParameters[i - 1]; }
    tReal SupportLow() const { return FSupportLow; }
    tReal SupportHigh() const { return FSupportHigh; }

protected:
    tDistribution() = default;
    void SetParameterRecord(int i, tReal value, tReal lower, tReal upper);

    unsigned char FParameterCount = 2;
    tDistributionParameter FParameters[3];
    tReal FSupportLow = -kIntegerRange;
    tReal FSupportHigh = kIntegerRange;
};

class tContinuous_distribution : public tDistribution {
public:
    // The inverse of Cdf, found numerically. Kept as the design has it: it is
    // every continuous distribution's quantile and the draw by inversion of
    // tDistribution::Random. The program itself does not call it, as each
    // distribution the engines draw from has its own generator.
    tReal Quantile(tReal p) const override;

protected:
    tContinuous_distribution() = default;
};

class tNormal_distribution final : public tContinuous_distribution {
public:
    tNormal_distribution(tReal mean, tReal variance);
    bool SetParameters(tReal p1, tReal p2, tReal p3) override;
    tReal Density(tReal x) const override;
    tReal Cdf(tReal x) const override;
    // Cdf of n arguments at once, within 1e-14 of either tail and faster: for
    // averages over many values.
    void CdfsForAveraging(const tReal* x, tReal* out, long n) const;
    tReal Mean() const override { return FMu; }
    tReal Variance() const override { return FVariance; }
    tReal Random() override;
    // n draws in a row, the values n calls of Random would give.
    void RandomValues(int n, tReal* out);

private:
    tReal FMu = 0, FVariance = 1, FSigma = 1, FLogConstant = 0, FRatioBound = 0;
};

class tGamma_distribution : public tContinuous_distribution {
public:
    tGamma_distribution(tReal shape, tReal rate);
    bool SetParameters(tReal p1, tReal p2, tReal p3) override;
    bool InSupport(tReal x) const override;
    tReal Density(tReal x) const override;
    tReal Cdf(tReal x) const override;
    tReal Mean() const override { return FShape / FRate; }
    tReal Variance() const override { return FShape / (FRate * FRate); }
    tReal Random() override;

    tReal Shape() const { return FShape; }
    tReal Rate() const { return FRate; }

protected:
    tGamma_distribution() = default;
    bool SetGammaParameters(tReal shape, tReal rate);

private:
    tReal FShape = 1, FRate = 1, FLogConstant = 0, FAux1 = 0, FAux2 = 0;
};

class tChi_square_distribution final : public tGamma_distribution {
public:
    explicit tChi_square_distribution(tReal df);
    bool SetParameters(tReal p1, tReal p2, tReal p3) override;
    tReal DegreesOfFreedom() const { return FDf; }

private:
    tReal FDf = 1;
};

class tUniform_distribution final : public tContinuous_distribution {
public:
    tUniform_distribution(tReal a, tReal b);
    bool SetParameters(tReal p1, tReal p2, tReal p3) override;
    tReal Density(tReal x) const override;
    tReal Cdf(tReal x) const override;
    tReal Mean() const override { return (FA + FB) / 2; }
    tReal Variance() const override { return (FB - FA) * (FB - FA) / 12; }
    tReal Random() override;

private:
    tReal FA = 0, FB = 1;
};

} // namespace tarnwick
