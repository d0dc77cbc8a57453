// The figure's geometry, read from its layout: every mark stands where the
// results put it, and the texts fit at the widths a report uses.

#include "figure_test_support.hpp"
#include "figures/figure_fonts.hpp"
#include "figures/figure_layout.hpp"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tarnwick;

namespace {

struct FigureCase {
    const char* name;
    double z, lower, upper;
    LimitKind limit;
};

std::string NameOf(const testing::TestParamInfo<FigureCase>& info)
{
    return info.param.name;
}

const FigureCase kCases[] = {
    {"BelowTwoSided", -1.649, -2.281, -0.854, LimitKind::TwoSided},
    {"AboveTwoSided", 2.412, 1.503, 3.377, LimitKind::TwoSided},
    {"BelowLowerLimit", -1.649, -2.181, -0.921, LimitKind::OneSidedLower},
    {"AboveUpperLimit", 2.412, 1.63, 3.201, LimitKind::OneSidedUpper},
    {"FarBelowOffTheAxis", -12.5, -15.2, -9.8, LimitKind::TwoSided},
    {"AtZero", 0.0, -0.62, 0.61, LimitKind::TwoSided},
};

class FigureGeometry : public testing::TestWithParam<FigureCase> {};

// The area under a closed outline, by the shoelace formula, in the values of
// the panel's axes.
double AreaInValues(const QPolygonF& polygon, const FigurePanel& panel)
{
    double twice = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += panel.x.ToValue(a.x()) * panel.y.ToValue(b.y()) - panel.x.ToValue(b.x()) * panel.y.ToValue(a.y());
    }
    return std::fabs(twice) / 2;
}

double NormalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

TEST_P(FigureGeometry, MarksStandWhereTheResultsPutThem)
{
    const FigureCase& c = GetParam();
    const CaseFigureData f = MadeUpFigure(c.z, c.lower, c.upper, c.limit);
    const FigureLayout layout = LayOutFigure(f, FigureSizeForWidth(kDefaultFigureWidthMm));
    const FigurePanel& left = layout.left;
    const double range = left.x.value1;
    const double clampedZ = std::clamp(c.z, -range, range);

    // Left: the axis holds the case (up to 10 either side), the marker stands
    // at its effect size, the tail runs from it away from the centre on the
    // case's side, and its area is the normal tail beyond the case.
    EXPECT_EQ(left.x.value0, -range);
    EXPECT_GE(range, std::min(10.0, std::fabs(c.z)));
    EXPECT_NEAR(left.x.ToValue(layout.caseMarker.x1()), clampedZ, 1e-9);
    EXPECT_DOUBLE_EQ(layout.caseMarker.x1(), layout.caseMarker.x2());
    EXPECT_NEAR(left.y.ToValue(layout.caseMarker.y1()), 0, 1e-9);
    if (c.z > 0) {
        EXPECT_NEAR(layout.tailFrom, clampedZ, 1e-12);
        EXPECT_EQ(layout.tailTo, range);
    } else {
        EXPECT_EQ(layout.tailFrom, -range);
        EXPECT_NEAR(layout.tailTo, clampedZ, 1e-12);
    }
    const double tail = NormalCdf(layout.tailTo) - NormalCdf(layout.tailFrom);
    EXPECT_NEAR(AreaInValues(layout.tail, left), tail, 2e-5);
    if (std::fabs(c.z) < range) EXPECT_NEAR(tail * 100, static_cast<double>(ShadedTailPercent(f)), 4e-3);

    // The bracket: from the lower limit to the upper, running off the axis on
    // the side a one-sided limit leaves open or where a limit lies beyond the
    // axis's end: a closed end only where the limit is.
    const double from = left.x.ToValue(layout.bracket.x1()), to = left.x.ToValue(layout.bracket.x2());
    EXPECT_NEAR(from, f.hasLower ? std::clamp(c.lower, -range, range) : -range, 1e-9);
    EXPECT_NEAR(to, f.hasUpper ? std::clamp(c.upper, -range, range) : range, 1e-9);
    EXPECT_EQ(layout.bracketOpenBelow, !f.hasLower || c.lower < -range);
    EXPECT_EQ(layout.bracketOpenAbove, !f.hasUpper || c.upper > range);

    // Right: the point estimate, and a dashed line for each limit the kind
    // reports; the bars' areas are the shares of the trials they hold.
    const FigurePanel& right = layout.right;
    EXPECT_NEAR(right.x.ToValue(layout.estimateLine.x1()), c.z, 1e-9);
    std::vector<double> limits;
    if (f.hasLower) limits.push_back(c.lower);
    if (f.hasUpper) limits.push_back(c.upper);
    ASSERT_EQ(layout.limitLines.size(), limits.size());
    for (size_t i = 0; i < limits.size(); ++i)
        EXPECT_NEAR(right.x.ToValue(layout.limitLines[i].x1()), limits[i], 1e-9);
    ASSERT_EQ(layout.bars.size(), 200u);
    double area = 0;
    for (size_t i = 0; i < layout.bars.size(); ++i) {
        const QRectF& bar = layout.bars[i];
        const double width = right.x.ToValue(bar.right()) - right.x.ToValue(bar.left());
        const double height = right.y.ToValue(bar.top()) - right.y.ToValue(bar.bottom());
        EXPECT_NEAR(width * height * static_cast<double>(f.histogram.total),
                    static_cast<double>(f.histogram.counts[i]), 1e-6);
        area += width * height;
    }
    EXPECT_NEAR(area, 1 - 1000.0 / static_cast<double>(f.histogram.total), 1e-9);
    EXPECT_NEAR(right.x.ToValue(layout.bars.front().left()), static_cast<double>(f.histogram.low), 1e-9);
    EXPECT_NEAR(right.x.ToValue(layout.bars.back().right()), static_cast<double>(f.histogram.high), 1e-9);
}

// At a report's width and at a journal column's 8 cm, every text lies inside
// the figure, none overlaps another, and every mark stays inside its plot.
TEST_P(FigureGeometry, TextsFitWithoutOverlapAtEveryWidth)
{
    const FigureCase& c = GetParam();
    const CaseFigureData f = MadeUpFigure(c.z, c.lower, c.upper, c.limit);
    for (double widthMm : {80.0, 120.0, 160.0}) {
        SCOPED_TRACE(widthMm);
        const FigureLayout layout = LayOutFigure(f, FigureSizeForWidth(widthMm));
        const QRectF whole(QPointF(0, 0), layout.size);
        for (size_t i = 0; i < layout.texts.size(); ++i) {
            const FigureText& a = layout.texts[i];
            EXPECT_GE(a.pointSize, 7);
            EXPECT_TRUE(whole.contains(a.box)) << a.text.toStdString();
            for (size_t j = i + 1; j < layout.texts.size(); ++j)
                EXPECT_FALSE(a.box.intersects(layout.texts[j].box))
                    << a.text.toStdString() << " | " << layout.texts[j].text.toStdString();
        }
        for (const FigurePanel* panel : {&layout.left, &layout.right}) {
            EXPECT_GT(panel->plot.height(), 20 * kUnitsPerMm * widthMm / 160);
            EXPECT_GE(panel->ticks.size(), widthMm < 100 ? 2u : 3u);
        }
        // The case's label stands clear of the curve.
        for (const FigureText& t : layout.texts) {
            if (!t.text.startsWith(QStringLiteral("Case: "))) continue;
            for (const QPointF& p : layout.curve)
                if (p.x() >= t.box.left() && p.x() <= t.box.right()) EXPECT_GT(p.y(), t.box.bottom());
        }
        const QRectF leftPlot = layout.left.plot.adjusted(-0.01, -0.01, 0.01, 0.01);
        EXPECT_TRUE(leftPlot.contains(layout.caseMarker.p1()) && leftPlot.contains(layout.caseMarker.p2()));
        EXPECT_TRUE(leftPlot.contains(layout.bracket.p1()) && leftPlot.contains(layout.bracket.p2()));
        const QRectF rightPlot = layout.right.plot.adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const QRectF& bar : layout.bars) EXPECT_TRUE(rightPlot.contains(bar));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FigureGeometry, testing::ValuesIn(kCases), NameOf);

// A name of any length (a CSV file's header) wraps inside the figure, as
// every other text does, even at a column's width.
TEST(FigureTexts, LongNamesWrapInsideTheFigure)
{
    CaseFigureData f = MadeUpFigure(-2.17, -2.85, -1.35, LimitKind::TwoSided);
    f.names[1] = std::string(150, 'A');
    f.names[0] = "recall <b>&amp; \"x\"";
    for (double widthMm : {80.0, 160.0}) {
        const FigureLayout layout = LayOutFigure(f, FigureSizeForWidth(widthMm));
        for (const FigureText& t : layout.texts) {
            const QRectF needed = QFontMetricsF(FigureFont(t.pointSize, t.bold)).boundingRect(t.box, t.flags, t.text);
            EXPECT_LE(needed.width(), t.box.width() + 0.5) << t.text.toStdString();
            EXPECT_LE(needed.height(), t.box.height() + 0.5) << t.text.toStdString();
            EXPECT_TRUE(QRectF(QPointF(0, 0), layout.size).contains(t.box)) << t.text.toStdString();
        }
        QString caption = layout.texts.back().text;
        for (const FigureText& t : layout.texts) caption += t.text;
        EXPECT_TRUE(caption.remove(QChar(0x200B)).contains(QString(150, 'A')));
    }
}

TEST(FigureTexts, SayTheResultsAsTheReportDoesWithNamesPriorAndLimitKind)
{
    CaseFigureData f = MadeUpFigure(-1.649, -2.281, -0.854, LimitKind::TwoSided);
    f.percent = 7.203;
    f.percentLower = 1.127;
    f.percentUpper = 19.643;
    EXPECT_EQ(PercentText(f), "Estimated 7.203% of controls more extreme (95% CI 1.127% to 19.643%)");
    EXPECT_EQ(EffectSizeText(f), "Z-DCCC -1.649 (solid); 95% CI -2.281 to -0.854 (dashed)");
    EXPECT_EQ(CaptionLines(f)[0], "Y1: Recall; Y2: Naming; controlling for Age and Years of education. N = 24 "
                                  "controls; calibrated prior; two-sided 95% credible interval.");

    CaseFigureData none = f; // no covariate: nothing controlled for
    none.names.resize(2);
    EXPECT_EQ(CaptionLines(none)[0], "Y1: Recall; Y2: Naming. N = 24 controls; calibrated prior; two-sided 95% "
                                     "credible interval.");

    f.limit = LimitKind::OneSidedLower;
    f.prior = PriorKind::StandardTheory;
    f.caseId = "P07";
    EXPECT_EQ(PercentText(f), "Estimated 7.203% of controls more extreme (95% lower limit 1.127%)");
    EXPECT_EQ(EffectSizeText(f), "Z-DCCC -1.649 (solid); 95% lower limit -2.281 (dashed)");
    EXPECT_EQ(CaptionLines(f)[0], "Case P07. Y1: Recall; Y2: Naming; controlling for Age and Years of education. "
                                  "N = 24 controls; standard-theory prior; one-sided lower 95% credible limit.");
    f.limit = LimitKind::OneSidedUpper;
    EXPECT_EQ(EffectSizeText(f), "Z-DCCC -1.649 (solid); 95% upper limit -0.854 (dashed)");
    EXPECT_NE(CaptionLines(f)[1].find("(4.957%)"), std::string::npos) << CaptionLines(f)[1];
    f.histogram.total = 1000000;
    EXPECT_NE(CaptionLines(f)[2].find("1,000,000"), std::string::npos) << CaptionLines(f)[2];
}

// Asked for each task's own test, the caption marks the task whose score is
// a deficit, in its impaired direction, and gives the verdict; else it says
// nothing of them.
TEST(FigureTexts, MarkATaskWhoseScoreIsADeficitWhenAsked)
{
    AnalysisRequest request;
    request.n_covariates = 1;
    request.n_controls = 20;
    AnalysisResults results;
    results.results_out[kTwoTailedP] = 0.01;
    results.tasks[0].test.pBelow = 0.0123456;
    results.tasks[0].test.pAbove = 1 - 0.0123456;
    results.tasks[0].deficit = true;
    results.tasks[1].impairedWhen = ImpairedWhen::High;
    results.tasks[1].test.pBelow = 0.25;
    results.tasks[1].test.pAbove = 0.75;
    const std::vector<std::string> names{"naming", "errors", "age"};
    EXPECT_EQ(CaptionLines(MakeCaseFigureData(request, results, names)).size(), 3u);
    request.tasks.reportEachTask = true;
    const std::vector<std::string> lines = CaptionLines(MakeCaseFigureData(request, results, names));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "Each task's own test: naming a DEFICIT (one-tailed p = 0.01235); errors no deficit "
                        "(one-tailed p = 0.75000). The case meets the criteria for a classical dissociation: a "
                        "deficit on naming, none on errors, and the difference between the tasks is significant.");
}

} // namespace
