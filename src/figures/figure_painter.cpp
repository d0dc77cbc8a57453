/*
 * Draws a finished FigureLayout and decides nothing about positions beyond small marks such as
 * ticks, caps and arrow heads. DrawFigure makes the layout and sets the transform, then
 * PaintFigure fills the background and draws the left panel, the right panel and the texts on top.
 * Within a panel the fills come first, so that lines stay visible over them.
 */
#include "figures/figure_painter.hpp"

#include "figures/figure_fonts.hpp"

#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

namespace {

constexpr double kThin = 0.5 * kUnitsPerPoint;
constexpr double kThick = 1.2 * kUnitsPerPoint;
const QColor kTailGrey(170, 170, 170);
const QColor kBarGrey(185, 185, 185);

// Flat caps end a line exactly at its coordinates; square or round ones would lengthen it by half
// the pen's width.
QPen Pen(double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(Qt::black, width, style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

void DrawAxis(QPainter& painter, const FigurePanel& panel)
{
    painter.setPen(Pen(kThin));
    painter.drawLine(QLineF(panel.plot.left(), panel.plot.bottom(), panel.plot.right(), panel.plot.bottom()));
    for (double v : panel.ticks) {
        const double x = panel.x.ToUnits(v);
        // Ticks are as long as the gap the layout leaves above the tick labels, so they end where
        // the label boxes begin.
        painter.drawLine(QLineF(x, panel.plot.bottom(), x, panel.plot.bottom() + 2 * kUnitsPerPoint));
    }
}

void DrawLeftPanel(QPainter& painter, const FigureLayout& layout)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTailGrey);
    painter.drawPolygon(layout.tail);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(kThin * 2));
    painter.drawPolyline(layout.curve);

    painter.setPen(Pen(kThick));
    painter.drawLine(layout.caseMarker);

    // The bracket: a bar with a cap at each end a limit closes, an arrow head
    // where a one-sided limit leaves the axis.
    const QLineF& b = layout.bracket;
    const double cap = 2.5 * kUnitsPerPoint;
    painter.setPen(Pen(kThick));
    painter.drawLine(b);
    // The direction points off the axis, -1 to the left and 1 to the right. An arrow's arms run
    // back against it from the tip, so the head stays within the bracket's length.
    auto end = [&](const QPointF& at, bool open, double direction) {
        if (!open) {
            painter.drawLine(QLineF(at.x(), at.y() - cap, at.x(), at.y() + cap));
            return;
        }
        painter.drawLine(QLineF(at, QPointF(at.x() - direction * cap, at.y() - cap)));
        painter.drawLine(QLineF(at, QPointF(at.x() - direction * cap, at.y() + cap)));
    };
    end(b.p1(), layout.bracketOpenBelow, -1);
    end(b.p2(), layout.bracketOpenAbove, 1);
    DrawAxis(painter, layout.left);
}

void DrawRightPanel(QPainter& painter, const FigureLayout& layout)
{
    // Bars without outlines: two hundred of them would hatch the panel.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarGrey);
    painter.setRenderHint(QPainter::Antialiasing, false); // no seams between neighbours
    for (const QRectF& bar : layout.bars)
        if (bar.height() > 0) painter.drawRect(bar);
    // Back on for the lines that follow, as PaintFigure had set it.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(kThick));
    painter.drawLine(layout.estimateLine);
    painter.setPen(Pen(kThick, Qt::DashLine));
    for (const QLineF& line : layout.limitLines) painter.drawLine(line);
    DrawAxis(painter, layout.right);
}

} // namespace

void PaintFigure(QPainter& painter, const FigureLayout& layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), layout.size), Qt::white);
    DrawLeftPanel(painter, layout);
    DrawRightPanel(painter, layout);
    painter.setPen(Qt::black);
    for (const FigureText& t : layout.texts) {
        painter.setFont(FigureFont(t.pointSize, t.bold));
        painter.drawText(t.box, t.flags, t.text);
    }
    painter.restore();
}

double DrawFigure(QPainter& painter, const CaseFigureData& figure, const QRectF& target, double widthMm)
{
    const FigureLayout layout = LayOutFigure(figure, FigureSizeForWidth(widthMm));
    // Only the target's width sets the scale; its height is ignored, which is why the height used
    // is returned. A 160 mm layout is about 4535 units wide, so a target of 3780 gives about 0.83.
    const double scale = target.width() / layout.size.width();
    painter.save();
    // Translating before scaling keeps the target's corner in device units.
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    PaintFigure(painter, layout);
    painter.restore();
    return layout.size.height() * scale;
}

} // namespace tarnwick
