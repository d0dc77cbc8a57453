// Each task's own test against the published reference values, closed forms
// at the smallest samples, quadrature over the posterior, and the edges; and
// the dissociation's criteria.

#include "analysis/dissociation.hpp"
#include "analysis/run.hpp"
#include "analysis/task_tests.hpp"
#include "fixture_inputs.hpp"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace tarnwick;

namespace {

// each_task_reference.md, row by row.
struct Reference {
    const char* inputs;
    int task; // 1 or 2
    int nu;
    double pBelow, effect, twoLower, twoUpper, oneLower, oneUpper;
};
const Reference kReferences[] = {
    {"example1.txt", 1, 18, 0.198649384, -0.916515138991, -1.4381250750, -0.3279831463, -1.3475894484, -0.4159018884},
    {"example1.txt", 2, 18, 0.726840315579, 0.649936598768, 0.1089844301, 1.1414809122, 0.1914420391, 1.0579442578},
    {"three_covariates.txt", 1, 31, 0.0871320918155, -1.4980632223, -2.0139606304, -0.8319612619, -1.9173686171,
     -0.9253591718},
    {"three_covariates.txt", 2, 31, 0.623802530649, 0.342905110964, -0.1548863778, 0.8046282009, -0.0777831680,
     0.7274668449},
    {"no_covariate.txt", 1, 19, 0.0329301119743, -2, -2.7594781378, -1.2229461021, -2.6293730305, -1.3392213526},
    {"no_covariate.txt", 2, 19, 0.684415739544, 0.5, 0.0283654889, 0.9600388179, 0.1029656933, 0.8848516072},
};

// The tasks as a run reports them. The engines take one covariate or more;
// with none the conditional z is the plain z.
std::array<TaskResult, 2> TasksOf(const char* inputs, LimitKind limit)
{
    const AnalysisRequest request = ReadFixtureRequest(FixturePath(inputs), PriorKind::StandardTheory, limit);
    if (request.n_covariates == 0) {
        const auto z = [&](int a) { return (request.case_scores[a] - request.means[a]) / request.sds[a]; };
        return TestEachTask(request, z(1), z(2));
    }
    ReportLines memo;
    const AnalysisOutcome run = RunAnalysis(request, memo, false, nullptr, 2000);
    EXPECT_TRUE(run);
    return run ? run->tasks : std::array<TaskResult, 2>{};
}

TEST(TaskTests, AgreeWithTheReferenceValues)
{
    for (const LimitKind limit : {LimitKind::TwoSided, LimitKind::OneSidedLower, LimitKind::OneSidedUpper}) {
        for (const Reference& ref : kReferences) {
            SCOPED_TRACE(std::string(ref.inputs) + " Y" + std::to_string(ref.task) + " limit " +
                         std::to_string(static_cast<int>(limit)));
            const TaskResult r = TasksOf(ref.inputs, limit)[static_cast<size_t>(ref.task - 1)];
            EXPECT_EQ(r.test.degreesOfFreedom, ref.nu);
            EXPECT_NEAR(r.test.pBelow, ref.pBelow, 1e-9);
            EXPECT_NEAR(r.test.pAbove, 1 - ref.pBelow, 1e-9);
            EXPECT_NEAR(r.pOneTailed, std::min(ref.pBelow, 1 - ref.pBelow), 1e-9);
            EXPECT_NEAR(r.pTwoTailed, 2 * std::min(ref.pBelow, 1 - ref.pBelow), 1e-9);
            EXPECT_NEAR(r.test.effectSize, ref.effect, 1e-9);
            EXPECT_NEAR(r.percentBelow, 100 * ref.pBelow, 1e-7);
            const boost::math::normal_distribution<double> normal;
            switch (limit) {
            case LimitKind::TwoSided:
                EXPECT_NEAR(r.effectLower, ref.twoLower, 1e-7);
                EXPECT_NEAR(r.effectUpper, ref.twoUpper, 1e-7);
                EXPECT_NEAR(r.percentLower, 100 * boost::math::cdf(normal, ref.twoLower), 1e-5);
                EXPECT_NEAR(r.percentUpper, 100 * boost::math::cdf(normal, ref.twoUpper), 1e-5);
                break;
            case LimitKind::OneSidedLower:
                EXPECT_NEAR(r.effectLower, ref.oneLower, 1e-7);
                EXPECT_TRUE(std::isnan(r.effectUpper));
                EXPECT_TRUE(std::isnan(r.percentUpper));
                break;
            case LimitKind::OneSidedUpper:
                EXPECT_TRUE(std::isnan(r.effectLower));
                EXPECT_NEAR(r.effectUpper, ref.oneUpper, 1e-7);
                break;
            }
        }
    }
}

// The effect size's distribution function by quadrature over the posterior
// z = c sqrt(W) + sqrt(h) Z, W ~ chi^2_nu: E[Phi((q - c sqrt(W)) / sqrt(h))],
// over u = sqrt(W), whose density 2u f(u^2) stays finite at 0 for nu = 1.
double PosteriorBelow(double q, int N, int nu, double z, double h)
{
    const double c = z / std::sqrt(static_cast<double>(N - 1));
    const boost::math::chi_squared_distribution<double> chi(nu);
    const boost::math::normal_distribution<double> normal;
    const auto integrand = [&](double u) {
        const double density = u > 0 ? 2 * u * boost::math::pdf(chi, u * u) : (nu == 1 ? std::sqrt(2 / std::numbers::pi) : 0);
        return density * boost::math::cdf(normal, (q - c * u) / std::sqrt(h));
    };
    return boost::math::quadrature::gauss_kronrod<double, 61>::integrate(integrand, 0.0,
                                                                         std::numeric_limits<double>::infinity(), 15,
                                                                         1e-13);
}

// At nu = 1 and 2 Student's t has closed forms; the limits are checked by
// quadrature, at the smallest samples, a covariate far from the controls'
// and a score far out.
TEST(TaskTests, SmallestSamplesAndFarScoresAgainstClosedFormsAndQuadrature)
{
    const struct {
        int N, m;
        double z, h;
    } cases[] = {{3, 1, -1.5, 1.0 / 3 + 0.4}, {4, 2, 2.0, 0.9}, {4, 1, -0.7, 0.3}, {20, 1, -6, 0.05},
                 {20, 3, 3.5, 0.6}, {5, 0, -2.5, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("N " + std::to_string(c.N) + " m " + std::to_string(c.m) + " z " + std::to_string(c.z));
        const TaskTest test = TestTask(c.N, c.m, c.z, c.h);
        const int nu = c.N - c.m - 1;
        const double t = c.z * std::sqrt(nu / (c.N - 1.0)) / std::sqrt(1 + c.h);
        EXPECT_NEAR(static_cast<double>(test.t), t, 1e-12);
        if (nu == 1) {
            EXPECT_NEAR(static_cast<double>(test.pBelow), 0.5 + std::atan(t) / std::numbers::pi, 1e-12);
        }
        if (nu == 2) {
            EXPECT_NEAR(static_cast<double>(test.pBelow), 0.5 + t / (2 * std::sqrt(2 + t * t)), 1e-12);
        }
        for (const double p : {0.025, 0.05, 0.5, 0.95, 0.975}) {
            const double q = static_cast<double>(EffectSizeQuantile(test, c.N, p));
            EXPECT_NEAR(PosteriorBelow(q, c.N, nu, c.z, c.h), p, 1e-9) << p;
        }
    }
}

TEST(TaskTests, EdgesOfTheScale)
{
    // At the conditional mean: .5 either way, and the tails add up.
    const TaskTest middle = TestTask(20, 2, 0, 0.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(middle.pBelow), 0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(middle.pAbove), 0.5);
    // Far out, each tail from its own side: a tiny probability, never 0.
    const TaskTest far = TestTask(20, 1, -60, 0.05);
    EXPECT_GT(far.pBelow, 0);
    EXPECT_LT(far.pBelow, 1e-20);
    const double t = static_cast<double>(far.t);
    const boost::math::students_t_distribution<double> student(18);
    EXPECT_NEAR(static_cast<double>(far.pBelow) / boost::math::cdf(student, t), 1, 1e-9);
    const TaskTest high = TestTask(20, 1, 60, 0.05);
    EXPECT_NEAR(static_cast<double>(high.pAbove / far.pBelow), 1, 1e-12);
    // A case tens of thousands of SDs out: finite limits, where the scaled
    // chi's term dominates, z = c sqrt(W) + sqrt(h) Z with c < 0.
    for (const double z : {-5e4, -5e7}) {
        const TaskTest farther = TestTask(20, 1, z, 0.06);
        const double c = z / std::sqrt(19.0);
        const boost::math::chi_squared_distribution<double> chi(18);
        for (const double p : {0.025, 0.975}) {
            const double q = static_cast<double>(EffectSizeQuantile(farther, 20, p));
            EXPECT_NEAR(q / (c * std::sqrt(boost::math::quantile(chi, 1 - p))), 1, 1e-6) << z << " " << p;
        }
    }
    // A very large sample still has finite limits, close to the normal's.
    const TaskTest large = TestTask(999999, 1, -1.5, 1.0 / 999999);
    const double lower = static_cast<double>(EffectSizeQuantile(large, 999999, 0.025));
    const double upper = static_cast<double>(EffectSizeQuantile(large, 999999, 0.975));
    EXPECT_TRUE(std::isfinite(lower) && std::isfinite(upper));
    EXPECT_NEAR(lower, -1.5 - 1.96 * std::sqrt(1.0 / 999999 + 1.125 / 999998), 1e-4);
    EXPECT_NEAR(upper, -1.5 + 1.96 * std::sqrt(1.0 / 999999 + 1.125 / 999998), 1e-4);
}

TaskResult Task(long double pBelow, ImpairedWhen impaired = ImpairedWhen::Low)
{
    TaskResult r;
    r.impairedWhen = impaired;
    r.test.pBelow = pBelow;
    r.test.pAbove = 1 - pBelow;
    r.deficit = (impaired == ImpairedWhen::Low ? pBelow : 1 - pBelow) < kSignificanceLevel;
    return r;
}

TEST(Dissociation, TheCriteria)
{
    const std::array<std::string, 2> names{"naming", "fluency"};
    const struct {
        TaskResult y1, y2;
        long double difference;
        DissociationPattern pattern;
        int impaired;
        const char* text;
    } cases[] = {
        {Task(0.01), Task(0.40), 0.02, DissociationPattern::Classical, 1,
         "The case meets the criteria for a classical dissociation: a deficit on naming, none on fluency, and the "
         "difference between the tasks is significant."},
        {Task(0.30), Task(0.001), 0.001, DissociationPattern::Classical, 2,
         "The case meets the criteria for a classical dissociation: a deficit on fluency, none on naming, and the "
         "difference between the tasks is significant."},
        {Task(0.001), Task(0.04), 0.03, DissociationPattern::Strong, 0,
         "The case meets the criteria for a strong dissociation: deficits on both tasks, and the difference between "
         "the tasks is significant."},
        {Task(0.01), Task(0.40), 0.05, DissociationPattern::None, 0,
         "The case does not meet the criteria for a dissociation: a deficit on naming only, but the difference "
         "between the tasks is not significant."},
        {Task(0.01), Task(0.02), 0.5, DissociationPattern::None, 0,
         "The case does not meet the criteria for a dissociation: deficits on both tasks, but the difference between "
         "the tasks is not significant."},
        {Task(0.20), Task(0.90), 0.01, DissociationPattern::None, 0,
         "The case does not meet the criteria for a dissociation: the difference between the tasks is significant, "
         "but neither task's score is a deficit."},
        {Task(0.20), Task(0.60), 0.30, DissociationPattern::None, 0,
         "The case does not meet the criteria for a dissociation: neither task's score is a deficit, and the "
         "difference between the tasks is not significant."},
        // Direction matters: a very high score is a deficit only where a
        // high score is impaired (errors, times).
        {Task(0.5), Task(0.99), 0.01, DissociationPattern::None, 0,
         "The case does not meet the criteria for a dissociation: the difference between the tasks is significant, "
         "but neither task's score is a deficit."},
        {Task(0.5), Task(0.99, ImpairedWhen::High), 0.01, DissociationPattern::Classical, 2,
         "The case meets the criteria for a classical dissociation: a deficit on fluency, none on naming, and the "
         "difference between the tasks is significant."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DissociationVerdict v = ClassifyDissociation({c.y1, c.y2}, c.difference, names);
        EXPECT_EQ(v.pattern, c.pattern);
        EXPECT_EQ(v.impairedTask, c.impaired);
        EXPECT_EQ(v.text, c.text);
    }
    EXPECT_STREQ(PatternName(DissociationPattern::Classical), "classical");
    EXPECT_STREQ(PatternName(DissociationPattern::Strong), "strong");
    EXPECT_STREQ(PatternName(DissociationPattern::None), "none");
}

// A run far beyond any control (a score 66,660 SDs out) reports its tasks'
// tests, finite, with no refusal.
TEST(TaskTests, AScoreFarOutStillRuns)
{
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath("extreme/far_case.txt"), PriorKind::StandardTheory, LimitKind::TwoSided);
    ReportLines memo;
    const AnalysisOutcome run = RunAnalysis(request, memo, false, nullptr, 2000);
    ASSERT_TRUE(run);
    const TaskResult& y1 = run->tasks[0];
    EXPECT_GT(y1.test.pAbove, 0);
    EXPECT_LT(y1.test.pAbove, 1e-70);
    EXPECT_TRUE(std::isfinite(y1.effectLower) && std::isfinite(y1.effectUpper));
    EXPECT_LT(y1.effectLower, y1.test.effectSize);
    EXPECT_GT(y1.effectUpper, y1.test.effectSize);
    EXPECT_FALSE(y1.deficit); // a high score, and a low one is impaired
}

// The deficit follows the direction the user gives a task.
TEST(TaskTests, TheImpairedDirectionDecidesTheDeficit)
{
    AnalysisRequest request = ReadFixtureRequest(FixturePath("no_covariate.txt"), PriorKind::StandardTheory,
                                                 LimitKind::TwoSided);
    // Y1 is 2 SDs below the mean: P_below .033.
    EXPECT_TRUE(TestEachTask(request, -2, 0.5)[0].deficit);
    request.tasks.impairedWhen[0] = ImpairedWhen::High;
    const auto tasks = TestEachTask(request, -2, 0.5);
    EXPECT_FALSE(tasks[0].deficit);
    EXPECT_EQ(tasks[0].impairedWhen, ImpairedWhen::High);
    EXPECT_NEAR(static_cast<double>(tasks[0].pOneTailed), 0.0329301119743, 1e-9);
    request.tasks.impairedWhen[0] = ImpairedWhen::Low;
    EXPECT_FALSE(TestEachTask(request, 2, 0.5)[0].deficit);
    request.tasks.impairedWhen[0] = ImpairedWhen::High;
    EXPECT_TRUE(TestEachTask(request, 2, 0.5)[0].deficit);
}

} // namespace

namespace {

// Solves A x = b by Gaussian elimination with partial pivoting (A small and
// well conditioned here).
std::vector<double> Solve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        std::swap(a[k], a[pivot]);
        std::swap(b[k], b[pivot]);
        for (size_t i = k + 1; i < n; ++i) {
            const double f = a[i][k] / a[k][k];
            for (size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    for (size_t k = n; k-- > 0;) {
        double s = b[k];
        for (size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
        x[k] = s / a[k][k];
    }
    return x;
}

// Raw control scores, fitted by ordinary least squares on the design matrix
// itself: the case's leverage x0' (X'X)^-1 x0 and the prediction-interval t
// of the classical test, against what the task test makes of the same
// controls' summary data, for one to five covariates.
TEST(TaskTests, AgreeWithARegressionOnTheControlsRawScores)
{
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    for (int m = 0; m <= 5; ++m) {
        SCOPED_TRACE("m " + std::to_string(m));
        const int N = m + 9, k = m + 2;
        // Columns: Y1, Y2, covariates; the tasks depend on the covariates.
        std::vector<std::vector<double>> rows(static_cast<size_t>(N), std::vector<double>(static_cast<size_t>(k)));
        for (auto& row : rows) {
            double sum = 0;
            for (int c = 2; c < k; ++c) sum += (row[static_cast<size_t>(c)] = 10 + 3 * normal(random));
            row[0] = 50 + 0.8 * sum + 4 * normal(random);
            row[1] = 20 - 0.3 * sum + 2 * normal(random);
        }
        std::vector<double> caseScores(static_cast<size_t>(k));
        for (int c = 2; c < k; ++c) caseScores[static_cast<size_t>(c)] = 12 + 3 * normal(random);
        caseScores[0] = 40;
        caseScores[1] = 25;

        // The summary data, as the worksheet takes them.
        AnalysisRequest request;
        request.n_covariates = m;
        request.n_controls = N;
        std::vector<double> mean(static_cast<size_t>(k)), sd(static_cast<size_t>(k));
        for (int c = 0; c < k; ++c) {
            for (const auto& row : rows) mean[static_cast<size_t>(c)] += row[static_cast<size_t>(c)] / N;
            for (const auto& row : rows)
                sd[static_cast<size_t>(c)] += std::pow(row[static_cast<size_t>(c)] - mean[static_cast<size_t>(c)], 2);
            sd[static_cast<size_t>(c)] = std::sqrt(sd[static_cast<size_t>(c)] / (N - 1));
            request.means[c + 1] = mean[static_cast<size_t>(c)];
            request.sds[c + 1] = sd[static_cast<size_t>(c)];
            request.case_scores[c + 1] = caseScores[static_cast<size_t>(c)];
        }
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b) {
                double cov = 0;
                for (const auto& row : rows)
                    cov += (row[static_cast<size_t>(a)] - mean[static_cast<size_t>(a)]) *
                           (row[static_cast<size_t>(b)] - mean[static_cast<size_t>(b)]);
                request.corr(a + 1, b + 1) = cov / (N - 1) / (sd[static_cast<size_t>(a)] * sd[static_cast<size_t>(b)]);
            }

        // Least squares on [1, covariates] for each task.
        const size_t p = static_cast<size_t>(m + 1);
        std::vector<std::vector<double>> xtx(p, std::vector<double>(p));
        std::vector<double> x0(p, 1);
        for (size_t j = 1; j < p; ++j) x0[j] = caseScores[j + 1];
        for (const auto& row : rows)
            for (size_t i = 0; i < p; ++i)
                for (size_t j = 0; j < p; ++j)
                    xtx[i][j] += (i ? row[i + 1] : 1) * (j ? row[j + 1] : 1);
        const std::vector<double> solved = Solve(xtx, x0);
        double leverage = 0;
        for (size_t i = 0; i < p; ++i) leverage += x0[i] * solved[i];
        EXPECT_NEAR(static_cast<double>(CaseLeverage(m, N, request.means, request.sds, request.case_scores, request.corr)),
                    leverage, 1e-10);

        // The run's own tasks, from the conditional z scores it computes.
        ReportLines memo;
        const AnalysisOutcome run = RunAnalysis(request, memo, false, nullptr, 2000);
        ASSERT_TRUE(run);
        for (size_t task = 0; task < 2; ++task) {
            std::vector<double> xty(p);
            for (const auto& row : rows)
                for (size_t i = 0; i < p; ++i) xty[i] += (i ? row[i + 1] : 1) * row[task];
            const std::vector<double> beta = Solve(xtx, xty);
            double rss = 0, fitted = 0;
            for (const auto& row : rows) {
                double fit = 0;
                for (size_t i = 0; i < p; ++i) fit += beta[i] * (i ? row[i + 1] : 1);
                rss += (row[task] - fit) * (row[task] - fit);
            }
            for (size_t i = 0; i < p; ++i) fitted += beta[i] * x0[i];
            const int nu = N - m - 1;
            const double t = (caseScores[task] - fitted) / std::sqrt(rss / nu * (1 + leverage));
            // The case's conditional z: its residual over the conditional SD (divisor N - 1).
            const double z = (caseScores[task] - fitted) / std::sqrt(rss / (N - 1));
            const TaskTest test = TestTask(N, m, z, leverage);
            EXPECT_NEAR(static_cast<double>(test.t), t, 1e-9) << task;
            const boost::math::students_t_distribution<double> student(nu);
            EXPECT_NEAR(static_cast<double>(test.pBelow), boost::math::cdf(student, t), 1e-10) << task;
            EXPECT_NEAR(static_cast<double>(run->tasks[task].test.t), t, 1e-9) << task;
            EXPECT_NEAR(static_cast<double>(run->tasks[task].test.effectSize), z, 1e-9) << task;
        }
    }
}

} // namespace
