#pragma once
// Special functions, the program's uniform generator and the probability
// distributions the engines draw from.

#include <stdexcept>
#include <string>

// ---- Special functions ----------------------------------------------------

class EArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr long double kTolerance = 5e-12L;
constexpr long double kIntegerRange = 2147483647.0L;

bool NearlyEqual(long double a, long double b);
std::string FormatBound(long double x);
bool RaiseIf(bool condition, int id);
bool CheckBound(int id, long double v, long double b);
long double IntegerPower(long double x, int n);
long double RealPower(long double base, long double exponent);
long double LogGamma(long double xx);
long double GammaSeriesP(long double x, long double a);
long double GammaFractionQ(long double x, long double a);
long double RegularizedGammaP(long double x, long double a);
// RegularizedGammaP(x, 0.5), that is erf(sqrt(x)), for 0 <= x <= 2147483647,
// as the normal distribution function needs it millions of times.
long double RegularizedGammaPHalf(long double x);
// The same to about 1e-15 relative, at under half the cost (the normal
// distribution function from it is within 1e-14 of either tail): for averages
// over very many arguments, where errors of that size do not show.
long double RegularizedGammaPHalfForAveraging(long double x);
// The same for n arguments at once, faster than one by one; each value is
// the one the single-argument form gives.
void RegularizedGammaPHalfForAveraging(const long double* x, long double* out, int n);
// The arguments go through side by side, two at a time or, where the
// processor has 256-bit vectors, four: the values are the same either way.
enum class LaneWidth { Two, Four };
bool LaneWidthAvailable(LaneWidth width);
void RegularizedGammaPHalfForAveraging(const long double* x, long double* out, int n, LaneWidth width);

// ---- The generator ----------------------------------------------------------

// Each thread has its own state, starting from the start seeds: analyses
// that run side by side (a case series) draw exactly what each draws alone.
// The state is reached directly from the thread pointer: the program's
// libraries are linked into executables only.
extern thread_local constinit int RandomSeed1 __attribute__((tls_model("local-exec")));
extern thread_local constinit int RandomSeed2 __attribute__((tls_model("local-exec")));
constexpr int kStartSeed1 = 897183450;
constexpr int kStartSeed2 = 1841323562;
constexpr int kEngineSeed1 = 1111931815;
constexpr int kEngineSeed2 = 2056071926;

// A combined multiplicative congruential generator: two components, each
// seed multiplied by its multiplier modulo its modulus, and the value the
// difference of the seeds. The multipliers and moduli are those of P.
// L'Ecuyer, Commun. ACM 31 (1988) 742-749, whose combination has a period of
// about 2.3e18. Inline: the engines draw several million variates per
// analysis.
namespace generator {

constexpr int kMultiplier1 = 40014, kModulus1 = 2147483563;
constexpr int kMultiplier2 = 40692, kModulus2 = 2147483399;

// Schrage's method (L. Schrage, ACM Trans. Math. Softw. 5 (1979) 132-138):
// a s mod m with nothing leaving the signed 32-bit range.
template <int a, int m>
inline int NextSeed(int s)
{
    constexpr int q = m / a, r = m % a;
    const int k = s / q;
    s = a * (s - k * q) - k * r;
    return s < 0 ? s + m : s;
}

// The same k steps ahead in one: s times a^k reduced, in 64 bits.
template <int a, int m, int k>
inline int SeedAhead(int s)
{
    constexpr unsigned long long multiplier = [] {
        unsigned long long p = 1;
        for (int i = 0; i < k; ++i) p = p * a % m;
        return p;
    }();
    return static_cast<int>(multiplier * static_cast<unsigned>(s) % m);
}

// The value drawn when the seeds have become s1 and s2.
inline long double Value(int s1, int s2)
{
    int z = s1 - s2;
    if (z < 1) z += kModulus1 - 1;
    return z * 4.656613e-10L;
}

} // namespace generator

inline long double UniformRandom()
{
    using namespace generator;
    RandomSeed1 = NextSeed<kMultiplier1, kModulus1>(RandomSeed1);
    RandomSeed2 = NextSeed<kMultiplier2, kModulus2>(RandomSeed2);
    return Value(RandomSeed1, RandomSeed2);
}

// Two draws in a row, the values and the state two calls of UniformRandom
// give. Both steps of each component start from the current seed, so the
// second need not wait for the first: the generators' attempts take their
// uniforms in pairs.
inline void UniformRandomPair(long double& first, long double& second)
{
    using namespace generator;
    const int s1 = RandomSeed1, s2 = RandomSeed2;
    first = Value(SeedAhead<kMultiplier1, kModulus1, 1>(s1), SeedAhead<kMultiplier2, kModulus2, 1>(s2));
    RandomSeed1 = SeedAhead<kMultiplier1, kModulus1, 2>(s1);
    RandomSeed2 = SeedAhead<kMultiplier2, kModulus2, 2>(s2);
    second = Value(RandomSeed1, RandomSeed2);
}

// ---- Distributions ------------------------------------------------------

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
