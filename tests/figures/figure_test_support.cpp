/*
 * Builds figure data by formula, without running trials, and reads PDFs back by running pdftotext
 * and pdfinfo as child processes. The made-up fields agree with one another: the percentages come
 * from the normal tail at the effect sizes, and the histogram's total from its own rounded counts.
 * A tool that is missing or fails gives an empty list or -1.
 */
#include "figure_test_support.hpp"

#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace tarnwick {

CaseFigureData MadeUpFigure(double z, double lower, double upper, LimitKind limit, PriorKind prior)
{
    CaseFigureData f;
    f.effectSize = z;
    // A case at exactly 0 counts as below.
    f.caseBelow = !(z > 0);
    f.hasLower = limit != LimitKind::OneSidedUpper;
    f.hasUpper = limit != LimitKind::OneSidedLower;
    f.effectLower = lower;
    f.effectUpper = upper;
    // The normal tail beyond v on the case's side, in percent: for a case below, -1.649 gives
    // 4.957.
    auto tail = [&f](double v) {
        const double side = f.caseBelow ? v : -v;
        return 50 * std::erfc(-side / std::sqrt(2.0));
    };
    f.percent = tail(z) * 1.2;
    // Above the centre the tail shrinks as the effect size grows, so the upper effect limit gives
    // the lower percentage.
    f.percentLower = std::min(tail(lower), tail(upper));
    f.percentUpper = std::max(tail(lower), tail(upper));
    f.histogram.bins = 200;
    f.histogram.total = 1000000;
    f.histogram.below = f.histogram.above = 500;
    f.histogram.low = z - 3.29 * 0.35;
    f.histogram.high = z + 3.29 * 0.35;
    const double width = static_cast<double>(f.histogram.high - f.histogram.low) / 200;
    long long placed = 0;
    for (int i = 0; i < 200; ++i) {
        const double mid = static_cast<double>(f.histogram.low) + width * (i + 0.5) - z;
        const auto count = static_cast<long long>(std::llround(999000 * width * std::exp(-mid * mid / (2 * 0.35 * 0.35)) /
                                                               (0.35 * std::sqrt(2 * M_PI))));
        f.histogram.counts.push_back(count);
        placed += count;
    }
    // Replaces the round figure set above, so that the bars and the 1,000 trials outside them add
    // up to the total exactly despite rounding.
    f.histogram.total = placed + 1000;
    f.names = {"Recall", "Naming", "Age", "Years of education"};
    f.prior = prior;
    f.limit = limit;
    f.controls = 24;
    return f;
}

QStringList PdfTextLines(const QString& pdf, bool* ok)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const bool ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                     process.exitCode() == 0;
    if (ok) *ok = ran;
    if (!ran) return {};
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // pdftotext ends each page with a form feed, which would otherwise begin the next page's
        // first line and spoil a whole-line match.
        line.remove(QLatin1Char('\f'));
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    }
    return lines;
}

int PdfPageCount(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return -1;
    // The multiline option lets ^ match at the start of any line of pdfinfo's output, not just the
    // first.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = pages.match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace tarnwick
