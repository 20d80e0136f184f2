/*
 * Turns a datasheet into a finished chart on a QCustomPlot in one pass of build(). It empties the
 * plot, works out the axis ranges from the catalogue rows, the duty point and the best efficiency
 * flow, then adds the region, the curves, the markers and the legend. Drawing order matters, since
 * later parts are painted over earlier ones. The catalogue's optional values decide which
 * right-hand axes and curves exist. Nothing here calls replot(), so a plot on screen shows the new
 * chart at its next replot.
 */
#include "pumpchart.h"

#include "datasheet.h"

#include <qcustomplot.h>

#include <algorithm>

namespace {

const QColor pumpColour(0x1f, 0x4e, 0xb4);
const QColor systemColour(0x55, 0x55, 0x55);
const QColor dutyColour(0xd0, 0x10, 0x10);
const QColor etaColour(0x1a, 0x8a, 0x3a);
const QColor p2Colour(0xc8, 0x6e, 0x00);
// The fourth value is opacity, 0x30 of 0xff, so the grid stays visible through the shading.
const QColor regionColour(0x3c, 0xb4, 0x4b, 0x30);

// Sizes are set in pixels, not points, so the text keeps its proportion to the plot whatever the
// screen's or printer's resolution.
QFont chartFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans Arabic"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Label, numbers, line and ticks take one colour, which ties an axis to the curve that is read on
// it.
void styleAxis(QCPAxis *axis, const QString &label, const QColor &colour = Qt::black)
{
    axis->setLabel(label);
    axis->setLabelFont(chartFont(13, true));
    axis->setTickLabelFont(chartFont(11));
    axis->setLabelColor(colour);
    axis->setTickLabelColor(colour);
    axis->setBasePen(QPen(colour, 1));
    axis->setTickPen(QPen(colour, 1));
    axis->setSubTickPen(QPen(colour, 1));
    axis->setPadding(2);
}

// The object name is for finding the graph in code; the name is the Persian text the legend shows.
QCPGraph *addGraph(QCustomPlot &plot, QCPAxis *valueAxis, const char *objectName, const QString &name,
                   const QPen &pen)
{
    QCPGraph *graph = plot.addGraph(plot.xAxis, valueAxis);
    graph->setObjectName(QLatin1String(objectName));
    graph->setName(name);
    graph->setPen(pen);
    return graph;
}

// A marker is a graph of one point without a line, so it gets a legend entry just as a curve does.
// It is placed on the left axis, in metres of head.
QCPGraph *addMarker(QCustomPlot &plot, const char *objectName, const QString &name, double x, double y,
                    const QCPScatterStyle &style)
{
    QCPGraph *graph = addGraph(plot, plot.yAxis, objectName, name, QPen(style.pen()));
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(style);
    graph->addData(x, y);
    return graph;
}

} // namespace

namespace PumpChart {

void build(QCustomPlot &plot, const Datasheet &sheet)
{
    // The region's legend key is a QCPBars, which clearGraphs() leaves in place, so
    // clearPlottables() has to follow.
    plot.clearGraphs();
    plot.clearItems();
    plot.clearPlottables();
    // Each build with shaft power adds a new axis, so one from an earlier build must go or the
    // axes would pile up. This comes after the graphs are cleared, so no graph still uses the
    // axis.
    for (QCPAxis *extra : plot.axisRect()->axes(QCPAxis::atRight))
        if (extra != plot.yAxis2)
            plot.axisRect()->removeAxis(extra);
    plot.setLayoutDirection(Qt::LeftToRight);
    plot.setBackground(Qt::white);

    const std::vector<CurvePoint> &rows = sheet.pump.curve.points();
    const std::optional<SystemCurve> system = sheet.system();
    const std::optional<OperatingPoint> operating = sheet.operating();
    const std::optional<double> qBep = sheet.pump.rating.bestEfficiencyFlow;

    // Ranges: from 0 to a little beyond everything drawn.
    double flowEnd = std::max(sheet.dutyFlow, 1.0);
    // The floor of 1.0 keeps both ranges from shrinking to nothing when the datasheet holds zeros.
    double headEnd = std::max({sheet.dutyHead, sheet.staticHead, 1.0});
    // Stays 0 when no row has shaft power, and then neither its axis nor its curve is made.
    double p2End = 0;
    bool hasEta = false;
    for (const CurvePoint &p : rows) {
        flowEnd = std::max(flowEnd, p.flow);
        headEnd = std::max(headEnd, p.head);
        hasEta = hasEta || p.eta.has_value();
        if (p.p2)
            p2End = std::max(p2End, *p.p2);
    }
    if (qBep)
        flowEnd = std::max(flowEnd, 1.2 * *qBep);
    // A duty flow of 20, a last row at 28 and a QBep of 25 give max(20, 28, 1.2 × 25) = 30, and
    // the axis ends at 32.4.
    flowEnd *= 1.08;
    headEnd *= 1.15;

    styleAxis(plot.xAxis, QStringLiteral("دبی (m³/h)"));
    styleAxis(plot.yAxis, QStringLiteral("ارتفاع (m)"), pumpColour);
    plot.xAxis->setRange(0, flowEnd);
    plot.yAxis->setRange(0, headEnd);
    plot.xAxis->setRangeReversed(false);
    // Set on every build, because an earlier datasheet may have left the axis shown or hidden.
    plot.yAxis2->setVisible(hasEta);
    QCPAxis *p2Axis = nullptr;
    if (hasEta) {
        styleAxis(plot.yAxis2, QStringLiteral("راندمان (%)"), etaColour);
        plot.yAxis2->setRange(0, 100);
    }
    if (p2End > 0) {
        p2Axis = plot.axisRect()->addAxis(QCPAxis::atRight);
        styleAxis(p2Axis, QStringLiteral("توان محور (kW)"), p2Colour);
        p2Axis->setRange(0, p2End * 1.25);
    }

    // The preferred region first, so every line is drawn over it.
    if (qBep && *qBep > 0) {
        auto *region = new QCPItemRect(&plot);
        region->setObjectName(QStringLiteral("preferredRegion"));
        region->setClipToAxisRect(true);
        // Sideways the rectangle follows the flow axis; upwards it uses the axis rectangle's
        // ratio, 0 at the top and 1 at the bottom. It therefore fills the full height whatever the
        // head range. A QBep of 20 shades 14 to 24 m³/h.
        region->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
        region->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        region->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
        region->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        region->topLeft->setCoords(OperatingPoint::preferredLow / 100 * *qBep, 0);
        region->bottomRight->setCoords(OperatingPoint::preferredHigh / 100 * *qBep, 1);
        region->setPen(Qt::NoPen);
        region->setBrush(regionColour);
        // The legend lists plottables only: an empty bar stands for the region.
        auto *key = new QCPBars(plot.xAxis, plot.yAxis);
        key->setObjectName(QStringLiteral("preferredRegionKey"));
        key->setName(QStringLiteral("محدوده مطلوب (70–120 % QBep)"));
        key->setPen(Qt::NoPen);
        key->setBrush(regionColour);
    }

    QCPGraph *pump = addGraph(plot, plot.yAxis, "pumpCurve", QStringLiteral("منحنی پمپ"), QPen(pumpColour, 2.5));
    pump->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, pumpColour, pumpColour, 4));
    for (const CurvePoint &p : rows)
        pump->addData(p.flow, p.head);

    if (system) {
        QCPGraph *graph = addGraph(plot, plot.yAxis, "systemCurve", QStringLiteral("منحنی سیستم"),
                                   QPen(systemColour, 1.6, Qt::DashLine));
        // Eighty straight pieces stand for the parabola, running from zero flow to the right edge
        // of the chart.
        constexpr int steps = 80;
        for (int i = 0; i <= steps; ++i) {
            const double q = flowEnd * i / steps;
            graph->addData(q, system->headAt(q));
        }
    }
    if (hasEta) {
        // Rows without an efficiency are skipped, and the line joins their neighbours directly.
        QCPGraph *eta = addGraph(plot, plot.yAxis2, "etaCurve", QStringLiteral("راندمان"), QPen(etaColour, 1.8));
        for (const CurvePoint &p : rows)
            if (p.eta)
                eta->addData(p.flow, *p.eta);
    }
    if (p2Axis) {
        QCPGraph *p2 = addGraph(plot, p2Axis, "p2Curve", QStringLiteral("توان محور"), QPen(p2Colour, 1.8, Qt::DashDotLine));
        for (const CurvePoint &p : rows)
            if (p.p2)
                p2->addData(p.flow, *p.p2);
    }

    // The markers come after the curves so that no line covers them.
    addMarker(plot, "dutyPoint", QStringLiteral("نقطه کار خواسته‌شده"), sheet.dutyFlow, sheet.dutyHead,
              QCPScatterStyle(QCPScatterStyle::ssCrossSquare, QPen(dutyColour, 2), Qt::white, 11));
    if (operating)
        addMarker(plot, "operatingPoint", QStringLiteral("نقطه کارکرد"), operating->flow, operating->head,
                  QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 2), QColor(0xff, 0xd7, 0x00), 11));

    plot.legend->setVisible(true);
    plot.legend->setFont(chartFont(11));
    plot.legend->setIconSize(22, 12);
    plot.legend->setBrush(QColor(255, 255, 255, 225));
    plot.legend->setBorderPen(QPen(QColor(0x99, 0x99, 0x99), 1));
    // The legend goes under the chart, where it hides no line: a row of
    // keys that wraps after three.
    if (plot.plotLayout()->rowCount() < 2) {
        // take() releases the legend from the inset layout without deleting it, and addElement()
        // hands it to the plot's main layout. On a later build the second row already exists, so
        // the move is skipped.
        plot.axisRect()->insetLayout()->take(plot.legend);
        plot.plotLayout()->addElement(1, 0, plot.legend);
        // The tiny stretch factor leaves the spare height to the chart.
        plot.plotLayout()->setRowStretchFactor(1, 0.001);
        plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        plot.legend->setWrap(3);
        plot.legend->setMargins(QMargins(6, 3, 6, 3));
    }
    plot.xAxis->grid()->setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1, Qt::DotLine));
    plot.yAxis->grid()->setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1, Qt::DotLine));
}

} // namespace PumpChart
