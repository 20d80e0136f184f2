#pragma once

class QCustomPlot;
struct Datasheet;

// The chart of a pump's datasheet, on a QCustomPlot: the pump's H–Q curve
// through its catalogue rows, the system curve through the duty point with
// its static head, the duty point and the operating point, the preferred
// operating region (70–120 % of QBep) shaded, and, on axes of their own at the
// right, efficiency and shaft power where the catalogue has them. Titles and
// legend are Persian; flow runs left to right.
//
// Each part is a named object of the plot, so a reader can find it:
// "pumpCurve", "systemCurve", "dutyPoint", "operatingPoint", "etaCurve",
// "p2Curve" (graphs) and "preferredRegion" (a rectangle item).
namespace PumpChart {

// Empties the plot and draws the datasheet's chart on it. Text sizes are in
// the plot's own pixels; the plot is meant to be about 560 × 330 of them.
void build(QCustomPlot &plot, const Datasheet &sheet);

} // namespace PumpChart
