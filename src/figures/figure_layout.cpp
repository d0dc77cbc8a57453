/*
 * Turns an analysis's data into finished coordinates for two panels side by side above a caption.
 * LayOutFigure measures the caption first, because its wrapped height decides how much is left for
 * the panels, and then sets both frames. A panel places its texts, which fixes its plot area, and
 * then its axis maps; curve, bars, markers and tick labels go through those maps and so must come
 * after them. Text is measured with the same FigureFont the painter draws with, so the boxes match
 * what is drawn.
 */
#include "figures/figure_layout.hpp"

#include "figures/figure_fonts.hpp"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr double kMargin = 4 * kUnitsPerPoint;
constexpr double kPanelGap = 10 * kUnitsPerPoint;
constexpr double kPlotInset = 6 * kUnitsPerPoint;
constexpr double kTextGap = 2 * kUnitsPerPoint;
constexpr double kTitlePoints = 8.5;
constexpr double kTextPoints = 7;
constexpr double kNormalPeak = 0.3989422804014327; // the standard normal density at 0
constexpr int kCurvePoints = 241;

// Serves both for measuring and, through the text's flags, for drawing, so that a box is as high
// as its wrapped text needs.
constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The axis's ends are sorted first because std::clamp needs its lower bound not to exceed its
// upper one.
double Clamp(double v, const AxisMap& axis)
{
    return std::clamp(v, std::min(axis.value0, axis.value1), std::max(axis.value0, axis.value1));
}

// `text` with a break opportunity (a zero-width space) every 20 characters
// inside longer words: wrapping at word boundaries alone would run a long
// name (a CSV file's header, say) off the figure.
QString BreakableLongWords(const QString& text)
{
    constexpr int kLongestPiece = 20;
    QString out;
    // Characters since the last space or inserted break. The 21st gets a break before it and
    // counts as 1 of the next piece, so a 45-character word splits into 20, 20 and 5.
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestPiece) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// A box of `width` for `text` wrapped at that width, at (x, y).
FigureText Wrapped(const std::string& text, double x, double y, double width, double points, bool bold = false)
{
    FigureText t;
    t.text = BreakableLongWords(QString::fromStdString(text));
    t.pointSize = points;
    t.bold = bold;
    t.flags = kWrap;
    const QFontMetricsF metrics(FigureFont(points, bold));
    // The height of 1e7 is as good as unlimited, so the width alone decides the wrapping. Of the
    // result only the height is used, rounded up to hold the last line.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e7), kWrap, t.text);
    t.box = QRectF(x, y, width, std::ceil(needed.height()));
    return t;
}

// Measures in the regular weight, so it does not fit bold text.
double TextWidth(const QString& text, double points)
{
    return QFontMetricsF(FigureFont(points)).horizontalAdvance(text);
}

// Uses the fewest decimals, at most four, that show the step exactly: 0.05 needs two, since 0.5 is
// not whole but 5 is. Labels of one axis thus share their number of decimals.
QString TickLabel(double value, double step)
{
    int decimals = 0;
    while (decimals < 4 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    // A rounding residue or a negative zero could otherwise be printed with a minus sign.
    if (std::fabs(value) < step * 1e-9) value = 0;
    return QString::number(value, 'f', decimals);
}

// Multiplies the step by whole numbers instead of adding it up, so rounding errors do not
// accumulate; the 1e-9 slack keeps an end that misses a multiple by rounding alone. From -3 to 3
// by 2 gives -2, 0 and 2.
std::vector<double> TicksAt(double from, double to, double step)
{
    std::vector<double> ticks;
    for (double k = std::ceil(from / step - 1e-9); k * step <= to + step * 1e-9; k += 1)
        ticks.push_back(std::fabs(k) < 0.5 ? 0 : k * step);
    return ticks;
}

// Ticks at the smallest round step (1, 2 or 5 times a power of ten) on
// [from, to] whose labels keep a quarter of their width apart in `width`
// units.
std::vector<double> NiceTicks(double from, double to, double width)
{
    const double span = to - from;
    // Written as a negation so that a NaN span leaves here too, with an empty or reversed range;
    // the logarithm below needs a positive span.
    if (!(span > 0)) return {from};
    const double unitsPerValue = width / span;
    // Starts two powers of ten below the span's own: for a span of 6 it tries 0.01, 0.02, 0.05,
    // 0.1 and so on.
    for (double decade = std::pow(10.0, std::floor(std::log10(span)) - 2);; decade *= 10) {
        for (double multiple : {1.0, 2.0, 5.0}) {
            const double step = decade * multiple;
            std::vector<double> ticks = TicksAt(from, to, step);
            double widest = 0;
            for (double v : ticks) widest = std::max(widest, TextWidth(TickLabel(v, step), kTextPoints));
            // Besides the quarter of the widest label, two text gaps must fit between ticks. A
            // step that reaches the span is taken whether its labels fit or not, which ends the
            // loop.
            if (step * unitsPerValue >= 1.25 * widest + 2 * kTextGap || step >= span) return ticks;
        }
    }
}

// The panel's title and annotation from the top of its frame, the axis's
// labels and title from the bottom, and the plot between them.
void LayOutPanel(FigurePanel& panel, const std::string& title, const std::string& note, const std::string& axisTitle,
                 std::vector<FigureText>& texts)
{
    const QRectF& f = panel.frame;
    FigureText t = Wrapped(title, f.left(), f.top(), f.width(), kTitlePoints, true);
    FigureText n = Wrapped(note, f.left(), t.box.bottom() + kTextGap, f.width(), kTextPoints);
    texts.push_back(t);
    texts.push_back(n);
    const double lineHeight = std::ceil(QFontMetricsF(FigureFont(kTextPoints)).height());
    // The height is known only after wrapping, so the box is made at 0 and then moved up from the
    // frame's bottom. Centring it afterwards leaves the wrapped height as measured.
    FigureText a = Wrapped(axisTitle, f.left(), 0, f.width(), kTextPoints);
    a.box.moveBottom(f.bottom());
    a.flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    texts.push_back(a);
    const double plotTop = n.box.bottom() + 2 * kTextGap;
    // Leaves room for one line of tick labels, with a text gap above and below it; AddTickLabels
    // relies on this strip.
    const double plotBottom = a.box.top() - lineHeight - 2 * kTextGap;
    panel.plot = QRectF(QPointF(f.left() + kPlotInset, plotTop), QPointF(f.right() - kPlotInset, plotBottom));
}

// Needs the panel's plot, x map and ticks. The ticks are evenly spaced, so the first two give back
// the step that sets the decimals; a lone tick falls back to a step of 1 and gets none.
void AddTickLabels(const FigurePanel& panel, std::vector<FigureText>& texts)
{
    const double lineHeight = std::ceil(QFontMetricsF(FigureFont(kTextPoints)).height());
    const double step = panel.ticks.size() > 1 ? panel.ticks[1] - panel.ticks[0] : 1;
    for (double v : panel.ticks) {
        FigureText label;
        label.text = TickLabel(v, step);
        label.pointSize = kTextPoints;
        label.flags = Qt::AlignHCenter | Qt::AlignTop;
        const double width = std::ceil(TextWidth(label.text, kTextPoints)) + 2;
        label.box = QRectF(panel.x.ToUnits(v) - width / 2, panel.plot.bottom() + kTextGap, width, lineHeight);
        texts.push_back(label);
    }
}

void LayOutLeftPanel(const CaseFigureData& f, FigureLayout& out)
{
    FigurePanel& panel = out.left;
    LayOutPanel(panel, LeftPanelTitle(), PercentText(f), LeftAxisTitle(), out.texts);

    const double range = LeftAxisRange(f).high;
    panel.x = {-range, range, panel.plot.left(), panel.plot.right()};
    // The curve's peak stays below the case's label, which runs along the
    // top of the plot.
    const double labelHeight = std::ceil(QFontMetricsF(FigureFont(kTextPoints)).height());
    // Height left for the curve. With a plot 1000 units high and a label of 100, the two gaps take
    // 40 and the peak reaches 860. The floor of half the plot keeps the curve from vanishing when
    // the plot is low.
    const double room = std::max(panel.plot.height() - labelHeight - 2 * kTextGap, panel.plot.height() / 2);
    // Value 0 maps to the plot's bottom and the largest value to its top, because figure units
    // grow downwards.
    panel.y = {0, kNormalPeak * panel.plot.height() / room, panel.plot.bottom(), panel.plot.top()};
    panel.ticks = NiceTicks(-range, range, panel.plot.width());

    auto density = [](double z) { return std::exp(-z * z / 2) / std::sqrt(2 * M_PI); };
    // The odd number of points puts one exactly at 0 (i = 120), so the peak is not cut off.
    for (int i = 0; i < kCurvePoints; ++i) {
        const double z = -range + 2 * range * i / (kCurvePoints - 1);
        out.curve << QPointF(panel.x.ToUnits(z), panel.y.ToUnits(density(z)));
    }

    // An effect size beyond the axis is marked at the axis's end, and the tail starts or stops
    // there too.
    const double z = Clamp(static_cast<double>(f.effectSize), panel.x);
    out.tailFrom = f.caseBelow ? -range : z;
    out.tailTo = f.caseBelow ? z : range;
    out.tail << QPointF(panel.x.ToUnits(out.tailFrom), panel.y.ToUnits(0));
    constexpr int kTailPoints = 160;
    for (int i = 0; i <= kTailPoints; ++i) {
        const double v = out.tailFrom + (out.tailTo - out.tailFrom) * i / kTailPoints;
        out.tail << QPointF(panel.x.ToUnits(v), panel.y.ToUnits(density(v)));
    }
    out.tail << QPointF(panel.x.ToUnits(out.tailTo), panel.y.ToUnits(0));

    const double markerX = panel.x.ToUnits(z);
    out.caseMarker = QLineF(markerX, panel.y.ToUnits(0), markerX, panel.plot.top());
    FigureText label;
    label.text = QString::fromStdString(CaseMarkerText(f));
    label.pointSize = kTextPoints;
    const double width = std::ceil(TextWidth(label.text, kTextPoints)) + 2;
    const double height = labelHeight;
    // The label stands right of the marker if it fits with a gap on either side, else left of it.
    // With the plot ending at 2000 and a label 300 wide, a marker up to 1660 has it on the right.
    const bool toRight = markerX + 2 * kTextGap + width <= panel.plot.right();
    label.flags = (toRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop;
    label.box = toRight ? QRectF(markerX + kTextGap, panel.plot.top(), width, height)
                        : QRectF(markerX - kTextGap - width, panel.plot.top(), width, height);
    out.texts.push_back(label);

    const double bracketY = panel.y.ToUnits(panel.y.value1 * 0.06);
    // A missing limit takes the axis's end, so the bracket has two ends in either case; the flags
    // below tell the painter which are open.
    const double from = f.hasLower ? Clamp(static_cast<double>(f.effectLower), panel.x) : -range;
    const double to = f.hasUpper ? Clamp(static_cast<double>(f.effectUpper), panel.x) : range;
    out.bracket = QLineF(panel.x.ToUnits(from), bracketY, panel.x.ToUnits(to), bracketY);
    // A limit beyond the axis's end runs off it, as an open one does.
    out.bracketOpenBelow = !f.hasLower || static_cast<double>(f.effectLower) < -range;
    out.bracketOpenAbove = !f.hasUpper || static_cast<double>(f.effectUpper) > range;
    AddTickLabels(panel, out.texts);
}

void LayOutRightPanel(const CaseFigureData& f, FigureLayout& out)
{
    FigurePanel& panel = out.right;
    LayOutPanel(panel, RightPanelTitle(), EffectSizeText(f), RightAxisTitle(), out.texts);

    const TrialHistogram& h = f.histogram;
    // Guards the steps below: max_element needs a bin to point to, and the densities divide by the
    // total and the bin width.
    const bool hasBars = !h.counts.empty() && h.total > 0 && h.high > h.low;
    const AxisRange range = RightAxisRange(f);
    panel.x = {range.low, range.high, panel.plot.left(), panel.plot.right()};

    // Without bars the axis runs from 0 to 1, which keeps the y map from dividing by zero.
    double top = 1;
    if (hasBars) {
        const double width = static_cast<double>(h.BinWidth());
        const long long most = *std::max_element(h.counts.begin(), h.counts.end());
        // Bars show densities, so their heights do not grow with the number of trials; 12 percent
        // stays free above the highest. With 1000 trials and 80 in the fullest bin, 0.1 wide, the
        // density is 0.8 and the axis ends at 0.896.
        top = static_cast<double>(most) / (static_cast<double>(h.total) * width) * 1.12;
        panel.y = {0, top, panel.plot.bottom(), panel.plot.top()};
        for (size_t i = 0; i < h.counts.size(); ++i) {
            const double from = static_cast<double>(h.low) + width * static_cast<double>(i);
            const double density = static_cast<double>(h.counts[i]) / (static_cast<double>(h.total) * width);
            out.bars.push_back(QRectF(QPointF(panel.x.ToUnits(from), panel.y.ToUnits(density)),
                                      QPointF(panel.x.ToUnits(from + width), panel.y.ToUnits(0))));
        }
    } else {
        panel.y = {0, top, panel.plot.bottom(), panel.plot.top()};
    }
    panel.ticks = NiceTicks(panel.x.value0, panel.x.value1, panel.plot.width());

    // Values are not clamped here as they are in the left panel: the axis's range has to contain
    // them for the lines to stay inside the plot.
    auto vertical = [&panel](double v) {
        const double x = panel.x.ToUnits(v);
        return QLineF(x, panel.plot.bottom(), x, panel.plot.top());
    };
    out.estimateLine = vertical(static_cast<double>(f.effectSize));
    if (f.hasLower) out.limitLines.push_back(vertical(static_cast<double>(f.effectLower)));
    if (f.hasUpper) out.limitLines.push_back(vertical(static_cast<double>(f.effectUpper)));
    AddTickLabels(panel, out.texts);
}

} // namespace

// At 160 mm the height is 67.2 + 40 = 107.2 mm; at 100 mm it is 42 + 40 + 24 = 106 mm, hardly
// less.
QSizeF FigureSizeForWidth(double widthMm)
{
    // Narrow figures wrap their texts over more lines: they get a little
    // more height for their width.
    return QSizeF(widthMm * kUnitsPerMm, (widthMm * 0.42 + 40 + 0.4 * std::max(0.0, 160 - widthMm)) * kUnitsPerMm);
}

FigureLayout LayOutFigure(const CaseFigureData& figure, const QSizeF& size)
{
    FigureLayout out;
    out.size = size;
    const double width = size.width() - 2 * kMargin;

    // The caption at the foot, its lines as paragraphs.
    std::vector<FigureText> caption;
    double captionHeight = 0;
    for (const std::string& line : CaptionLines(figure)) {
        // The lines are placed at 0 for now, since their top depends on the height of them all.
        caption.push_back(Wrapped(line, kMargin, 0, width, kTextPoints));
        captionHeight += caption.back().box.height() + kTextGap;
    }
    double y = size.height() - kMargin - captionHeight;
    const double panelsBottom = y - 2 * kTextGap;
    for (FigureText& t : caption) {
        // Uses the same gap per line that captionHeight counted, so the last box ends exactly at
        // the bottom margin.
        t.box.moveTop(y + kTextGap);
        y = t.box.bottom();
    }

    const double panelWidth = (width - kPanelGap) / 2;
    out.left.frame = QRectF(kMargin, kMargin, panelWidth, panelsBottom - kMargin);
    out.right.frame = QRectF(kMargin + panelWidth + kPanelGap, kMargin, panelWidth, panelsBottom - kMargin);
    LayOutLeftPanel(figure, out);
    LayOutRightPanel(figure, out);
    out.texts.insert(out.texts.end(), caption.begin(), caption.end());
    return out;
}

} // namespace tarnwick
