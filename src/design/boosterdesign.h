#pragma once

#include "operatingpoint.h"
#include "pumpcurve.h"
#include "systemcurve.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The booster-set designer: from the building to the peak flow, the head,
// the number of pumps, the pressure tank and, once a pump is chosen, the set's
// curves. One function per step; each step keeps what went in, the formula
// with the numbers put in, where the method comes from and what came out, so
// the screen, the report and the command line show the same arithmetic.
namespace Design {

enum class Building { Residential1Bath, Residential2Bath, Office, Hotel, Hospital };
enum class FlowMethod { Table, Hunter, Din, Flow };
enum class Speed { Fixed, Variable };

// Names as the command line and the input file spell them.
QString buildingKey(Building building);
std::optional<Building> buildingFromKey(const QString &key);
QString buildingPersian(Building building);
QString methodKey(FlowMethod method);
std::optional<FlowMethod> methodFromKey(const QString &key);

// A refused input: the input's name as the command line spells it (without
// the dashes) and the reason, in English for the command line and in Persian
// for the screen.
struct InputError
{
    QString input;
    QString message;
    QString persian;
};

struct Quantity
{
    Quantity() = default;
    Quantity(QString key, QString label, double value, QString unit = {}, int decimals = 1, QString text = {})
        : key(std::move(key)), label(std::move(label)), value(value), unit(std::move(unit)), decimals(decimals),
          text(std::move(text))
    {
    }

    QString key;       // JSON name
    QString label;     // Persian
    double value = 0;
    QString unit;
    int decimals = 1;
    QString text;      // for a choice rather than a number: its key
};

struct Step
{
    QString key;
    QString title;     // Persian
    QList<Quantity> inputs;
    QString formula;   // symbols
    QString working;   // the formula with the numbers put in
    QString source;
    QList<Quantity> results;
    QStringList notes; // Persian

    std::optional<double> result(const QString &key) const;
    QJsonObject toJson() const;
};

struct FixtureCount
{
    QString key;
    double count = 0;
};

// Step 1: the peak flow (m³/h), by one of four methods.
Step peakFlowByTable(Building building, double count);
Step peakFlowByHunter(const QList<FixtureCount> &fixtures);
Step peakFlowByDin(Building building, const QList<FixtureCount> &fixtures);
Step peakFlowTyped(double flow);

// Step 2: the head (m), term by term, and Table 2's value for comparison.
struct HeadInput
{
    double height = 0;                      // pump to the highest outlet
    std::optional<double> friction;         // m
    std::optional<double> frictionPercent;  // % of the height
    double residual = 20;                   // m at the highest outlet
    double inlet = 0;                       // m, the lowest pressure at the set's inlet
};
Step head(const HeadInput &input);
// Table 2's head for a height and floor area, read between its rows and
// columns and rounded up to the whole metre; refused outside the table.
double table2Head(double height, double floorArea);
Step tableHead(double height, double floorArea);

// Step 3: the pumps.
struct PumpInput
{
    int duty = 2;
    std::optional<int> standby;             // empty: by building type
    Speed speed = Speed::Fixed;
    std::optional<Building> building;
};
Step pumps(double peakFlow, double head, const PumpInput &input);
inline constexpr double JockeyShare = 0.25;

// Step 4: the pressure tank (litres).
Step pressureTank(double flow, double cutIn, double cutOut, double startsPerHour);

// Step 5: a chosen pump against the system curve.
struct SetCheck
{
    PumpCurve single;
    PumpCurve set;      // N equal pumps in parallel
    PumpCurve oneOut;   // N − 1 pumps; empty with one duty pump
    int duty = 1;
    SystemCurve system{1, 1};
    std::optional<OperatingPoint> point;
    std::optional<OperatingPoint> oneOutPoint;
};
// A pump's curve typed as "Q:H,Q:H,..." (m³/h, m), at least two points.
PumpCurve pumpCurveFromText(const QString &text);
// Flows of `pumps` equal pumps add at equal head.
PumpCurve parallel(const PumpCurve &pump, int pumps);
SetCheck checkSet(const PumpCurve &pump, int duty, double peakFlow, double head, double staticHead);
Step checkStep(const SetCheck &check, const QString &pumpName, double peakFlow);

// Every input of the design, as the screen and the command line take them.
struct DesignInput
{
    FlowMethod method = FlowMethod::Table;
    std::optional<Building> building;
    std::optional<double> count;
    QList<FixtureCount> fixtures;
    std::optional<double> flow;
    std::optional<double> height;
    std::optional<double> floorArea;
    std::optional<double> friction;
    std::optional<double> frictionPercent;
    double residual = 20;
    double inlet = 0;
    int duty = 2;
    std::optional<int> standby;
    Speed speed = Speed::Fixed;
    std::optional<double> tankStarts;
    std::optional<double> cutIn;
    std::optional<double> cutOut;
};

struct Result
{
    QList<Step> steps;
    double peakFlow = 0;
    double head = 0;
    double staticHead = 0;    // head less friction: the system curve's flat part
    std::optional<double> tableHead;
    int duty = 0;
    int standby = 0;
    bool jockey = false;
    double perPumpFlow = 0;
    double perPumpHead = 0;
    std::optional<double> jockeyFlow;
    std::optional<double> jockeyHead;
    std::optional<double> tankLitres;

    QJsonObject toJson() const;
};

// Runs every step; throws InputError for the first input refused.
Result design(const DesignInput &input);

} // namespace Design
