#pragma once
// The probability distributions the engines draw from. As the numerical
// library's entry point it brings in the topics they rest on: the argument
// checks, powers, the gamma functions, the incomplete gamma's lanes and the
// generator.

#include "argument_checks.hpp"
#include "gamma_functions.hpp"
#include "generator.hpp"
#include "half_shape_lanes.hpp"
#include "powers.hpp"

// The logarithmic acceptance tests of the normal and gamma generators:
// x2 <= -4 ln u, and 2 ln u + z <= am1 ln(1 + z / am1) (for y = z + am1 > 0),
// decided exactly as in extended precision.
bool NormalLogTestAccepts(long double x2, long double u);
// Whether the normal generator's squeezes settle the attempt (u, v), x = v/u,
// without the logarithm; if so, accept tells the outcome.
bool NormalSqueezesSettle(long double u, long double v, bool& accept);
bool GammaLogTestAccepts(long double u, long double z, long double y, long double am1);

struct tDistributionParameter {
    long double Value = 0;
    bool IsIntegral = false;
    long double LowerBound = 0; // exclusive
    long double UpperBound = 0; // exclusive
};

class tDistribution {
public:
    virtual ~tDistribution() = default;

    virtual bool SetParameters(long double p1, long double p2, long double p3);
    virtual bool InSupport(long double x) const;
    virtual long double Density(long double x) const;
    virtual long double PointMass(long double x) const;
    virtual long double Cdf(long double x) const;
    virtual long double IntervalProbability(long double a, long double b) const;
    virtual long double Quantile(long double p) const = 0;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    virtual long double StdDev() const;
    virtual long double Random();

    int ParameterCount() const { return FParameterCount; }
    const tDistributionParameter& Parameter(int i) const { return FParameters[i - 1]; }
    long double SupportLow() const { return FSupportLow; }
    long double SupportHigh() const { return FSupportHigh; }

protected:
    tDistribution() = default;
    void SetParameterRecord(int i, long double value, long double lower, long double upper);

    unsigned char FParameterCount = 2;
    tDistributionParameter FParameters[3];
    long double FSupportLow = -kIntegerRange;
    long double FSupportHigh = kIntegerRange;
};

class tContinuous_distribution : public tDistribution {
public:
    // The inverse of Cdf, found numerically. Kept as the design has it: it is
    // every continuous distribution's quantile and the draw by inversion of
    // tDistribution::Random. The program itself does not call it, as each
    // distribution the engines draw from has its own generator.
    long double Quantile(long double p) const override;

protected:
    tContinuous_distribution() = default;
};

class tNormal_distribution final : public tContinuous_distribution {
public:
    tNormal_distribution(long double mean, long double variance);
    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    // Cdf of n arguments at once, within 1e-14 of either tail and faster: for
    // averages over many values.
    void CdfsForAveraging(const long double* x, long double* out, long n) const;
    long double Mean() const override { return FMu; }
    long double Variance() const override { return FVariance; }
    long double Random() override;
    // n draws in a row, the values n calls of Random would give.
    void RandomValues(int n, long double* out);

private:
    long double FMu = 0, FVariance = 1, FSigma = 1, FLogConstant = 0, FRatioBound = 0;
};

class tGamma_distribution : public tContinuous_distribution {
public:
    tGamma_distribution(long double shape, long double rate);
    bool SetParameters(long double p1, long double p2, long double p3) override;
    bool InSupport(long double x) const override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override { return FShape / FRate; }
    long double Variance() const override { return FShape / (FRate * FRate); }
    long double Random() override;

    long double Shape() const { return FShape; }
    long double Rate() const { return FRate; }

protected:
    tGamma_distribution() = default;
    bool SetGammaParameters(long double shape, long double rate);

private:
    long double FShape = 1, FRate = 1, FLogConstant = 0, FAux1 = 0, FAux2 = 0;
};

class tChi_square_distribution final : public tGamma_distribution {
public:
    explicit tChi_square_distribution(long double df);
    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double DegreesOfFreedom() const { return FDf; }

private:
    long double FDf = 1;
};

class tUniform_distribution final : public tContinuous_distribution {
public:
    tUniform_distribution(long double a, long double b);
    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override { return (FA + FB) / 2; }
    long double Variance() const override { return (FB - FA) * (FB - FA) / 12; }
    long double Random() override;

private:
    long double FA = 0, FB = 1;
};
