/*
 * Sizes a building's water booster set as a chain of calculations: peak flow by one of four
 * methods, head, pumps and, if asked for, a pressure tank. Each calculation returns a Step that
 * carries its inputs, formula, worked text, source and results, and design() reads the results
 * back by key to feed the next one. Input that cannot be used throws an InputError naming the
 * input, with an English and a Persian message. Checking a chosen pump is separate: checkSet()
 * solves the curves and checkStep() turns the outcome into a Step. The functions share no changing
 * state; the tables come from DesignData.
 */
#include "boosterdesign.h"

#include "designdata.h"
#include "fixednumber.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace Design {

namespace {

// Serves the texts alone. The results keep the unrounded double, so a figure worked out again from
// the printed numbers can differ slightly in its last digit.
QString num(double v, int decimals = 2)
{
    return fixedNumber(v, decimals);
}

// Being noreturn, it lets callers test a pointer or an optional, refuse, and then use it without
// an else branch. The first argument is the key of the input at fault.
[[noreturn]] void refuse(const QString &input, const QString &message, const QString &persian)
{
    throw InputError{input, message, persian};
}

// Must come before a range check: NaN makes each of the comparisons <, <= and > false, so it would
// slip through tests such as v <= 0.
void needFinite(const QString &input, double v, const QString &persianName)
{
    if (!std::isfinite(v))
        refuse(input, QStringLiteral("not a number"), persianName + QStringLiteral(" عدد نیست"));
}

// The rejected value is printed with six decimals, so that a small negative number is not shown as
// plain zero.
void needPositive(const QString &input, double v, const QString &persianName)
{
    needFinite(input, v, persianName);
    if (v <= 0)
        refuse(input, QStringLiteral("must be above 0 (got %1)").arg(num(v, 6)),
               persianName + QStringLiteral(" باید بیشتر از صفر باشد"));
}

void needNotNegative(const QString &input, double v, const QString &persianName)
{
    needFinite(input, v, persianName);
    if (v < 0)
        refuse(input, QStringLiteral("must not be negative (got %1)").arg(num(v, 6)),
               persianName + QStringLiteral(" نباید منفی باشد"));
}

// The enumerator's number is used as an index into the flows of a Table 1 row, so the order of
// Building and the order of the table's columns have to change together.
int column(Building b)
{
    return int(b);
}

// Tells which of a Table 1 row's two counts applies: dwellings for the two residential kinds,
// persons for the others.
bool countsDwellings(Building b)
{
    return b == Building::Residential1Bath || b == Building::Residential2Bath;
}

// The switch has no default, so a compiler can warn when a new Building is not handled. The empty
// text after it serves values outside the enumeration.
QString countLabel(Building b)
{
    switch (b) {
    case Building::Residential1Bath:
    case Building::Residential2Bath:
        return QStringLiteral("تعداد واحد مسکونی");
    case Building::Office:
        return QStringLiteral("تعداد کارمند");
    case Building::Hotel:
        return QStringLiteral("تعداد مهمان");
    case Building::Hospital:
        return QStringLiteral("تعداد تخت");
    }
    return {};
}

QString countNoun(Building b)
{
    switch (b) {
    case Building::Residential1Bath:
    case Building::Residential2Bath:
        return QStringLiteral("dwellings");
    case Building::Office:
        return QStringLiteral("staff");
    case Building::Hotel:
        return QStringLiteral("guests");
    case Building::Hospital:
        return QStringLiteral("beds");
    }
    return {};
}

// Both residential kinds share one set of constants, and a key that is not in the table falls back
// to the first row. The result is a reference into what dinConstants() gives, so that has to be a
// view of lasting data, not a temporary container.
const DesignData::DinConstants &dinFor(Building b)
{
    const auto all = DesignData::dinConstants();
    const char *key = "residential";
    if (b == Building::Hotel)
        key = "hotel";
    else if (b == Building::Hospital)
        key = "hospital";
    else if (b == Building::Office)
        key = "office";
    for (const auto &c : all)
        if (qstrcmp(c.key, key) == 0)
            return c;
    return all.front();
}

// Reads a fixture list against one of the two fixture tables: each entry's
// count and, through `value`, its units or design flow.
struct FixtureSum
{
    // Sum of count times value, in the unit of the chosen column: fixture units for Hunter, l/s
    // for DIN.
    double total = 0;
    // The greatest value of one single fixture, not multiplied by its count. The DIN method uses
    // it as a lower limit.
    double largest = 0;
    // True as soon as one counted fixture has a flush valve; it selects Hunter's curve for the
    // whole sum.
    bool flushValve = false;
    QList<Quantity> inputs;
    // The products as text, one per counted fixture, joined later into the worked line.
    QStringList terms;
};

// `value` picks the table column, which lets the Hunter and DIN methods share the checks and the
// sum. Two fixtures of value 3 and four of value 1.5 give a total of 12 and a largest of 3. When
// it returns, the total is above 0 and at least one fixture has been counted.
template <typename Value>
FixtureSum sumFixtures(const QList<FixtureCount> &list, Value value, const QString &method, const QString &unit)
{
    if (list.isEmpty())
        refuse(QStringLiteral("fixture"), QStringLiteral("the %1 method needs a fixture list (NAME=COUNT)").arg(method),
               QStringLiteral("برای این روش فهرست لوازم بهداشتی لازم است"));
    FixtureSum sum;
    for (const FixtureCount &f : list) {
        const DesignData::Fixture *fixture = DesignData::fixture(f.key);
        if (!fixture) {
            QStringList known;
            // Offers just the fixtures that have a value for this method, so a name taken from the
            // message will not be refused by the value check below.
            for (const auto &k : DesignData::fixtures())
                if (value(k) > 0)
                    known << QLatin1String(k.key);
            refuse(QStringLiteral("fixture"),
                   QStringLiteral("unknown fixture \"%1\"; known: %2").arg(f.key, known.join(QStringLiteral(", "))),
                   QStringLiteral("لوازم بهداشتی ناشناخته: %1").arg(f.key));
        }
        const QString name = QString::fromUtf8(fixture->persian);
        // Infinity equals its own floor, so the whole-number test alone would let it pass;
        // isfinite() stops it.
        if (!std::isfinite(f.count) || f.count < 0 || f.count != std::floor(f.count))
            refuse(QStringLiteral("fixture"),
                   QStringLiteral("the count of %1 must be a whole number, 0 or more (got %2)").arg(f.key, num(f.count, 6)),
                   QStringLiteral("تعداد %1 باید عدد صحیح و نامنفی باشد").arg(name));
        // A value of 0 marks a fixture that the method's table does not cover. The check stands
        // before the zero count is skipped, so such a fixture is refused even when its count is 0.
        const double v = value(*fixture);
        if (v <= 0)
            refuse(QStringLiteral("fixture"),
                   QStringLiteral("%1 has no value in the %2 method's table").arg(f.key, method),
                   QStringLiteral("%1 در جدول این روش مقداری ندارد").arg(name));
        // A fixture counted 0 times must not touch the largest value or the flush-valve flag;
        // otherwise an unused flush valve would switch the curve.
        if (f.count == 0)
            continue;
        sum.total += f.count * v;
        sum.largest = std::max(sum.largest, v);
        sum.flushValve = sum.flushValve || fixture->flushValve;
        sum.inputs.append({f.key, name, f.count, QString(), 0});
        sum.terms << QStringLiteral("%1×%2").arg(num(f.count, 0), num(v));
    }
    // Reached with a total of 0 when every entry in the list had a count of 0.
    if (sum.total <= 0)
        refuse(QStringLiteral("fixture"), QStringLiteral("the fixture list counts no fixture"),
               QStringLiteral("فهرست لوازم بهداشتی خالی است"));
    Q_UNUSED(unit);
    return sum;
}

// Interpolates in a straight line between the two rows around `units`. Between rows of 10 units at
// 8 gpm and 20 units at 14 gpm, 15 units give 8 + 5 × 6/10 = 11 gpm. `row` receives the upper row,
// which is at least 1, so the caller can read row − 1. The curve needs two rows or more, in rising
// order of units. Below the first row the line would be extended backwards and above the last the
// last flow is returned, so the caller checks the range first.
double onCurve(std::span<const DesignData::HunterPoint> curve, double units, std::size_t *row)
{
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (units <= curve[i].units) {
            *row = i;
            const auto &a = curve[i - 1];
            const auto &b = curve[i];
            return a.gpm + (units - a.units) * (b.gpm - a.gpm) / (b.units - a.units);
        }
    }
    *row = curve.size() - 1;
    return curve.back().gpm;
}

} // namespace

// These keys are written into the steps' JSON and are also what buildingFromKey() accepts, so
// changing one changes both output and input.
QString buildingKey(Building building)
{
    switch (building) {
    case Building::Residential1Bath:
        return QStringLiteral("residential-1bath");
    case Building::Residential2Bath:
        return QStringLiteral("residential-2bath");
    case Building::Office:
        return QStringLiteral("office");
    case Building::Hotel:
        return QStringLiteral("hotel");
    case Building::Hospital:
        return QStringLiteral("hospital");
    }
    return {};
}

// Searches by way of buildingKey(), so the two cannot drift apart in spelling. The match is exact,
// including case. A new Building must be added to this list as well, or its key will not be
// recognised.
std::optional<Building> buildingFromKey(const QString &key)
{
    for (Building b : {Building::Residential1Bath, Building::Residential2Bath, Building::Office, Building::Hotel,
                       Building::Hospital})
        if (buildingKey(b) == key)
            return b;
    return std::nullopt;
}

QString buildingPersian(Building building)
{
    switch (building) {
    case Building::Residential1Bath:
        return QStringLiteral("مسکونی یک حمام");
    case Building::Residential2Bath:
        return QStringLiteral("مسکونی دو حمام");
    case Building::Office:
        return QStringLiteral("اداری");
    case Building::Hotel:
        return QStringLiteral("هتل");
    case Building::Hospital:
        return QStringLiteral("بیمارستان");
    }
    return {};
}

QString methodKey(FlowMethod method)
{
    switch (method) {
    case FlowMethod::Table:
        return QStringLiteral("table");
    case FlowMethod::Hunter:
        return QStringLiteral("hunter");
    case FlowMethod::Din:
        return QStringLiteral("din");
    case FlowMethod::Flow:
        return QStringLiteral("flow");
    }
    return {};
}

// Inverse of methodKey() by the same search; a new method has to be added to the list here too.
std::optional<FlowMethod> methodFromKey(const QString &key)
{
    for (FlowMethod m : {FlowMethod::Table, FlowMethod::Hunter, FlowMethod::Din, FlowMethod::Flow})
        if (methodKey(m) == key)
            return m;
    return std::nullopt;
}

// An absent key gives nullopt, not 0. design() relies on this for the jockey pump, whose results
// exist only at fixed speed.
std::optional<double> Step::result(const QString &key) const
{
    for (const Quantity &q : results)
        if (q.key == key)
            return q.value;
    return std::nullopt;
}

QJsonObject Step::toJson() const
{
    // A quantity's text, when it has one, takes the place of its number. The pump speed thus comes
    // out as "fixed" or "variable", not as 0 or 1.
    auto object = [](const QList<Quantity> &list) {
        QJsonObject o;
        for (const Quantity &q : list) {
            if (q.text.isEmpty())
                o.insert(q.key, q.value);
            else
                o.insert(q.key, q.text);
        }
        return o;
    };
    QJsonObject o{{QStringLiteral("key"), key},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("inputs"), object(inputs)},
                  {QStringLiteral("formula"), formula},
                  {QStringLiteral("working"), working},
                  {QStringLiteral("source"), source},
                  {QStringLiteral("result"), object(results)}};
    // Inputs and results share one map of units, keyed like the quantities. A key present in both,
    // such as the friction of the head step, gets one entry, so it must have the same unit in both
    // places.
    QJsonObject units;
    for (const QList<Quantity> *list : {&inputs, &results})
        for (const Quantity &q : *list)
            if (!q.unit.isEmpty())
                units.insert(q.key, q.unit);
    o.insert(QStringLiteral("units"), units);
    if (!notes.isEmpty())
        o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(notes));
    return o;
}

// ---- Step 1: peak flow ----------------------------------------------------

Step peakFlowByTable(Building building, double count)
{
    // Reads the flow between the two Table 1 rows around the count. The count may be fractional,
    // but it must be finite, since the range check below would let NaN through.
    const QString label = countLabel(building);
    needFinite(QStringLiteral("count"), count, label);
    const auto rows = DesignData::flowRows();
    auto at = [&](const DesignData::FlowRow &r) { return double(countsDwellings(building) ? r.dwellings : r.persons); };
    const double low = at(rows.front());
    const double high = at(rows.back());
    // Counts beyond the table are refused, not extrapolated; the search and the interpolation
    // below rely on that.
    if (count < low || count > high)
        refuse(QStringLiteral("count"),
               QStringLiteral("%1 %2 is outside Table 1 (%3 to %4 %2)")
                   .arg(num(count, 6), countNoun(building), num(low, 0), num(high, 0)),
               QStringLiteral("%1 خارج از جدول ۱ است (از %2 تا %3)").arg(label, num(low, 0), num(high, 0)));
    const int c = column(building);
    // Ends with row i as the upper neighbour and i − 1 as the lower. Starting at 1 and stopping at
    // the last row keeps both indexes valid, and a count equal to a row's own gives exactly that
    // row's flow.
    std::size_t i = 1;
    while (i < rows.size() - 1 && count > at(rows[i]))
        ++i;
    const auto &a = rows[i - 1];
    const auto &b = rows[i];
    const double qa = a.flows[c].m3h;
    const double qb = b.flows[c].m3h;
    // With rows at n = 20 and 30 giving 4 and 6 m³/h, a count of 25 gives 4 + 5 × 2/10 = 5 m³/h.
    const double flow = qa + (count - at(a)) * (qb - qa) / (at(b) - at(a));

    Step s;
    s.key = QStringLiteral("peakFlow");
    s.title = QStringLiteral("۱ – آبدهی حداکثر (جدول ۱)");
    // The building's key is stored as the text, so JSON shows the key while the label carries the
    // Persian name.
    s.inputs = {{QStringLiteral("building"), QStringLiteral("نوع ساختمان: ") + buildingPersian(building), double(c), {}, 0,
                 buildingKey(building)},
                {QStringLiteral("count"), label, count, {}, 0}};
    s.formula = QStringLiteral("Q = Q1 + (n − n1)·(Q2 − Q1)/(n2 − n1)");
    s.working = QStringLiteral("Q = %1 + (%2 − %3)·(%4 − %1)/(%5 − %3) = %6 m³/h")
                    .arg(num(qa), num(count), num(at(a), 0), num(qb), num(at(b), 0), num(flow));
    s.source = QLatin1String(DesignData::Table1Source);
    s.results = {{QStringLiteral("peakFlow"), QStringLiteral("آبدهی حداکثر"), flow, QStringLiteral("m³/h"), 1}};
    return s;
}

// Adds up fixture units, reads gpm from one of Hunter's two curves and converts to m³/h. A single
// counted flush valve moves the whole sum to the flush-valve curve; the two curves are not mixed.
Step peakFlowByHunter(const QList<FixtureCount> &fixtures)
{
    const FixtureSum sum = sumFixtures(fixtures, [](const DesignData::Fixture &f) { return f.units; },
                                       QStringLiteral("hunter"), QStringLiteral("FU"));
    const auto curve = sum.flushValve ? DesignData::hunterFlushValve() : DesignData::hunterFlushTank();
    // The range belongs to the chosen curve, so the check must follow the choice. Without it
    // onCurve() would extend the line below the first row or hold the last flow above the last
    // one.
    if (sum.total < curve.front().units || sum.total > curve.back().units)
        refuse(QStringLiteral("fixture"),
               QStringLiteral("%1 fixture units are outside Hunter's %2 curve (%3 to %4 units)")
                   .arg(num(sum.total), sum.flushValve ? QStringLiteral("flush-valve") : QStringLiteral("flush-tank"),
                        num(curve.front().units), num(curve.back().units)),
               QStringLiteral("مجموع %1 واحد خارج از منحنی هانتر است (از %2 تا %3 واحد)")
                   .arg(num(sum.total), num(curve.front().units), num(curve.back().units)));
    std::size_t row = 0;
    const double gpm = onCurve(curve, sum.total, &row);
    // The formula and the worked text print this factor as a fixed 0.2271, so they must be changed
    // along with the constant.
    const double flow = gpm * DesignData::CubicMetresPerHourPerGpm;

    Step s;
    s.key = QStringLiteral("peakFlow");
    s.title = QStringLiteral("۱ – آبدهی حداکثر (واحد مصرف و منحنی هانتر)");
    s.inputs = sum.inputs;
    s.formula = QStringLiteral("ΣFU = Σ nᵢ·FUᵢ; gpm from Hunter's %1 curve between its rows; Q = gpm × 0.2271")
                    .arg(sum.flushValve ? QStringLiteral("flush-valve") : QStringLiteral("flush-tank"));
    // onCurve() has set row to 1 or more, so row − 1 is a valid index. These are the same two rows
    // it interpolated between, which keeps the worked text true to the result.
    const auto &a = curve[row - 1];
    const auto &b = curve[row];
    // All the strings go into one arg() call. Markers such as %2 can then stand in several places,
    // and inserted text is not searched for markers again.
    s.working = QStringLiteral("ΣFU = %1 = %2; gpm = %3 + (%2 − %4)·(%5 − %3)/(%6 − %4) = %7; Q = %7 × 0.2271 = %8 m³/h")
                    .arg(sum.terms.join(QStringLiteral(" + ")), num(sum.total), num(a.gpm), num(a.units), num(b.gpm),
                         num(b.units), num(gpm), num(flow));
    s.source = QStringLiteral("%1; %2").arg(QLatin1String(DesignData::FixtureUnitSource),
                                            QLatin1String(DesignData::HunterSource));
    s.results = {{QStringLiteral("fixtureUnits"), QStringLiteral("مجموع واحد مصرف"), sum.total, QStringLiteral("FU"), 1},
                 {QStringLiteral("gpm"), QStringLiteral("آبدهی (گالن در دقیقه)"), gpm, QStringLiteral("gpm"), 1},
                 {QStringLiteral("peakFlow"), QStringLiteral("آبدهی حداکثر"), flow, QStringLiteral("m³/h"), 1}};
    if (sum.flushValve)
        s.notes << QStringLiteral("به دلیل فلاش والو، منحنی فلاش والو به کار رفته است.");
    return s;
}

// Applies the constants for the building to the sum of design flows. The subtraction of c can push
// a small sum below what one tap draws, or below zero, so the largest single fixture sets the
// floor. With a = 1, b = 0.5, c = 0.2 and one fixture of 0.04 l/s, the formula gives 0.2 − 0.2 = 0
// and 0.04 l/s is taken.
Step peakFlowByDin(Building building, const QList<FixtureCount> &fixtures)
{
    const FixtureSum sum = sumFixtures(fixtures, [](const DesignData::Fixture &f) { return f.designFlow; },
                                       QStringLiteral("din"), QStringLiteral("l/s"));
    const DesignData::DinConstants &k = dinFor(building);
    const double formula = k.a * std::pow(sum.total, k.b) - k.c;
    const double litres = std::max(formula, sum.largest);
    const double flow = litres * DesignData::CubicMetresPerHourPerLitrePerSecond;

    Step s;
    s.key = QStringLiteral("peakFlow");
    s.title = QStringLiteral("۱ – آبدهی حداکثر (DIN 1988-300)");
    s.inputs = sum.inputs;
    // Put in front so the building is listed before the fixtures. The name and key come from the
    // DIN row, so both residential kinds show the same ones here, unlike in the Table 1 step.
    s.inputs.prepend({QStringLiteral("building"), QStringLiteral("نوع ساختمان: ") + QString::fromUtf8(k.persian),
                      double(column(building)), {}, 0, QLatin1String(k.key)});
    s.formula = QStringLiteral("Vs = a·(ΣVR)^b − c, not below the largest single VR; Q = 3.6·Vs");
    // The formula's result and the flow actually taken are printed separately; they differ when
    // the floor applies.
    s.working = QStringLiteral("ΣVR = %1 = %2 l/s; Vs = %3·%2^%4 − %5 = %6 l/s; Q = 3.6 × %7 = %8 m³/h")
                    .arg(sum.terms.join(QStringLiteral(" + ")), num(sum.total, 3), num(k.a), num(k.b), num(k.c),
                         num(formula, 3), num(litres, 3), num(flow));
    s.source = QStringLiteral("%1 (%2: a = %3, b = %4, c = %5)")
                   .arg(QLatin1String(DesignData::DinSource), QLatin1String(k.name), num(k.a), num(k.b), num(k.c));
    s.results = {{QStringLiteral("sumDesignFlow"), QStringLiteral("مجموع آبدهی محاسباتی"), sum.total, QStringLiteral("l/s"), 2},
                 {QStringLiteral("peakFlowLitres"), QStringLiteral("آبدهی همزمان"), litres, QStringLiteral("l/s"), 2},
                 {QStringLiteral("peakFlow"), QStringLiteral("آبدهی حداکثر"), flow, QStringLiteral("m³/h"), 1}};
    if (formula < sum.largest)
        s.notes << QStringLiteral("نتیجه فرمول کمتر از آبدهی بزرگ‌ترین مصرف‌کننده بود؛ همان آبدهی منظور شد.");
    return s;
}

// Wraps the typed flow in a Step with the same result key as the calculated methods, so design()
// can treat all four alike.
Step peakFlowTyped(double flow)
{
    needPositive(QStringLiteral("flow"), flow, QStringLiteral("آبدهی"));
    Step s;
    s.key = QStringLiteral("peakFlow");
    s.title = QStringLiteral("۱ – آبدهی حداکثر (مقدار واردشده)");
    s.inputs = {{QStringLiteral("flow"), QStringLiteral("آبدهی واردشده"), flow, QStringLiteral("m³/h"), 2}};
    s.formula = QStringLiteral("Q as typed");
    s.working = QStringLiteral("Q = %1 m³/h").arg(num(flow));
    s.source = QStringLiteral("Typed by the designer");
    s.results = {{QStringLiteral("peakFlow"), QStringLiteral("آبدهی حداکثر"), flow, QStringLiteral("m³/h"), 1}};
    return s;
}

// ---- Step 2: head ---------------------------------------------------------

Step head(const HeadInput &in)
{
    // Adds the lift, the pipe friction and the residual pressure and takes off the inlet pressure,
    // all in metres. Friction has to come in exactly one of two forms, metres or percent; the two
    // checks that follow make the later choice between them unambiguous.
    needPositive(QStringLiteral("height"), in.height, QStringLiteral("ارتفاع"));
    if (in.friction && in.frictionPercent)
        refuse(QStringLiteral("friction"), QStringLiteral("give either --friction or --friction-percent, not both"),
               QStringLiteral("افت اصطکاک را یا به متر یا به درصد وارد کنید، نه هر دو"));
    if (!in.friction && !in.frictionPercent)
        refuse(QStringLiteral("friction"), QStringLiteral("the pipe friction is missing (--friction M or --friction-percent P)"),
               QStringLiteral("افت اصطکاک لوله‌ها وارد نشده است"));
    if (in.friction)
        needNotNegative(QStringLiteral("friction"), *in.friction, QStringLiteral("افت اصطکاک"));
    else
        needNotNegative(QStringLiteral("friction-percent"), *in.frictionPercent, QStringLiteral("درصد افت اصطکاک"));
    needNotNegative(QStringLiteral("residual"), in.residual, QStringLiteral("فشار باقیمانده"));
    needNotNegative(QStringLiteral("inlet"), in.inlet, QStringLiteral("فشار ورودی"));

    // A percentage refers to the height alone: 15 % of 20 m is 3 m, whatever the residual
    // pressure.
    const double friction = in.friction ? *in.friction : in.height * *in.frictionPercent / 100;
    // A height of 20 m, 3 m of friction, 15 m residual and 5 m at the inlet give 20 + 3 + 15 − 5 =
    // 33 m.
    const double total = in.height + friction + in.residual - in.inlet;
    // A strong inlet pressure can bring the sum to zero or below. It is refused here because
    // pumps() accepts only a positive head.
    if (total <= 0)
        refuse(QStringLiteral("inlet"),
               QStringLiteral("the inlet pressure (%1 m) covers the whole head (%2 m): no booster is needed")
                   .arg(num(in.inlet), num(in.height + friction + in.residual)),
               QStringLiteral("فشار ورودی به تنهایی کافی است؛ بوستر لازم نیست"));

    Step s;
    s.key = QStringLiteral("head");
    s.title = QStringLiteral("۲ – فشار لازم (جمع جمله‌به‌جمله)");
    s.inputs = {{QStringLiteral("height"), QStringLiteral("ارتفاع از پمپ تا بالاترین مصرف‌کننده"), in.height, QStringLiteral("m"), 1}};
    if (in.friction)
        s.inputs.append({QStringLiteral("friction"), QStringLiteral("افت اصطکاک"), *in.friction, QStringLiteral("m"), 1});
    else
        s.inputs.append({QStringLiteral("frictionPercent"), QStringLiteral("افت اصطکاک (درصد ارتفاع)"), *in.frictionPercent,
                         QStringLiteral("%"), 0});
    s.inputs.append({QStringLiteral("residual"), QStringLiteral("فشار باقیمانده در بالاترین مصرف‌کننده"), in.residual,
                     QStringLiteral("m"), 1});
    s.inputs.append({QStringLiteral("inlet"), QStringLiteral("حداقل فشار ورودی"), in.inlet, QStringLiteral("m"), 1});
    s.formula = QStringLiteral("H = Hgeo + Hf + Hres − Hin");
    // The % sign followed by a space is not a place marker, so arg() leaves it in the text.
    s.working = in.friction ? QStringLiteral("H = %1 + %2 + %3 − %4 = %5 m")
                                  .arg(num(in.height), num(friction), num(in.residual), num(in.inlet), num(total))
                            : QStringLiteral("Hf = %1 × %2 % = %3 m; H = %1 + %3 + %4 − %5 = %6 m")
                                  .arg(num(in.height), num(*in.frictionPercent), num(friction), num(in.residual),
                                       num(in.inlet), num(total));
    s.source = QStringLiteral("Pump head for a building: static lift + pipe friction + residual pressure at the highest "
                              "outlet − inlet pressure (IPC 2018 Appendix E; residual 1.5–2 bar in Iranian practice)");
    // Friction is returned in metres even when a percentage was entered, because design()
    // subtracts it from the head to find the static part.
    s.results = {{QStringLiteral("friction"), QStringLiteral("افت اصطکاک"), friction, QStringLiteral("m"), 1},
                 {QStringLiteral("head"), QStringLiteral("فشار لازم"), total, QStringLiteral("m"), 1}};
    return s;
}

// Interpolates in Table 2 in both directions, first over floor area within two neighbouring rows,
// then over height between the two results. The answer is a whole number of metres, rounded up.
// Values outside the table throw, which design() turns into a note.
double table2Head(double height, double floorArea)
{
    needFinite(QStringLiteral("height"), height, QStringLiteral("ارتفاع"));
    needFinite(QStringLiteral("floor-area"), floorArea, QStringLiteral("مساحت هر طبقه"));
    const auto rows = DesignData::headRows();
    const auto areas = DesignData::floorAreas();
    if (height < rows.front().height || height > rows.back().height)
        refuse(QStringLiteral("height"),
               QStringLiteral("%1 m is outside Table 2 (%2 to %3 m)")
                   .arg(num(height), QString::number(rows.front().height), QString::number(rows.back().height)),
               QStringLiteral("ارتفاع خارج از جدول ۲ است (از %1 تا %2 متر)")
                   .arg(rows.front().height).arg(rows.back().height));
    if (floorArea < areas.front() || floorArea > areas.back())
        refuse(QStringLiteral("floor-area"),
               QStringLiteral("%1 m² is outside Table 2 (%2 to %3 m²)")
                   .arg(num(floorArea), QString::number(areas.front()), QString::number(areas.back())),
               QStringLiteral("مساحت خارج از جدول ۲ است (از %1 تا %2 متر مربع)").arg(areas.front()).arg(areas.back()));
    // As in Table 1, r and c end as the upper neighbours and are at least 1, so r − 1 and c − 1
    // exist. The range checks above guarantee that the point lies inside the chosen cell.
    std::size_t r = 1;
    while (r < rows.size() - 1 && height > rows[r].height)
        ++r;
    std::size_t c = 1;
    while (c < areas.size() - 1 && floorArea > areas[c])
        ++c;
    // Gives one row's head at the wanted floor area, using the column pair chosen above.
    auto along = [&](const DesignData::HeadRow &row) {
        return row.head[c - 1] + (floorArea - areas[c - 1]) * (row.head[c] - row.head[c - 1]) / double(areas[c] - areas[c - 1]);
    };
    const double lower = along(rows[r - 1]);
    const double upper = along(rows[r]);
    // If the rows at 20 m and 30 m give heads of 40 and 50, a height of 24.5 m gives 44.5, which
    // is returned as 45.
    const double value = lower + (height - rows[r - 1].height) * (upper - lower) / (rows[r].height - rows[r - 1].height);
    // A little over a whole metre from rounding the table's own values is not
    // worth another metre of head.
    return std::ceil(value - 1e-9);
}

// Wraps table2Head() in a Step. Its result key differs from that of head(), so the table's value
// stands beside the calculated head and does not replace it.
Step tableHead(double height, double floorArea)
{
    const double value = table2Head(height, floorArea);
    Step s;
    s.key = QStringLiteral("tableHead");
    s.title = QStringLiteral("فشار از جدول ۲ (برای مقایسه)");
    s.inputs = {{QStringLiteral("height"), QStringLiteral("ارتفاع ساختمان"), height, QStringLiteral("m"), 1},
                {QStringLiteral("floorArea"), QStringLiteral("مساحت هر طبقه"), floorArea, QStringLiteral("m²"), 0}};
    s.formula = QStringLiteral("H read between Table 2's rows and columns, rounded up to the metre");
    s.working = QStringLiteral("H(%1 m, %2 m²) = %3 m").arg(num(height), num(floorArea), num(value));
    s.source = QLatin1String(DesignData::Table2Source);
    s.results = {{QStringLiteral("tableHead"), QStringLiteral("فشار جدول ۲"), value, QStringLiteral("m"), 0}};
    // Table 2 has its residual pressure and suction built in, so its value can differ from the
    // calculated head simply because other figures were entered there.
    s.notes << QStringLiteral("جدول ۲ فشار باقیمانده ۲ بار و مکش از مخزن هم‌تراز را فرض می‌کند.");
    return s;
}

// ---- Step 3: pumps --------------------------------------------------------

Step pumps(double peakFlow, double head, const PumpInput &in)
{
    // Splits the peak flow over the duty pumps, settles the standby pump and adds a jockey pump
    // for fixed speed. The pumps run in parallel, so each one must deliver the full head.
    needPositive(QStringLiteral("flow"), peakFlow, QStringLiteral("آبدهی"));
    needPositive(QStringLiteral("height"), head, QStringLiteral("فشار"));
    if (in.duty < 1 || in.duty > 6)
        refuse(QStringLiteral("duty"), QStringLiteral("the number of duty pumps must be 1 to 6 (got %1)").arg(in.duty),
               QStringLiteral("تعداد پمپ‌های اصلی باید از ۱ تا ۶ باشد"));
    // The building may be unknown, as when the flow was typed; then no standby pump is added by
    // default.
    const bool busyBuilding = in.building && (*in.building == Building::Hotel || *in.building == Building::Hospital);
    // An entered number wins over the default, even an entered 0 for a hotel or hospital.
    const int standby = in.standby.value_or(busyBuilding ? 1 : 0);
    if (standby < 0 || standby > in.duty)
        refuse(QStringLiteral("standby"),
               QStringLiteral("the number of standby pumps must be 0 to the number of duty pumps, %1 (got %2)")
                   .arg(in.duty)
                   .arg(standby),
               QStringLiteral("تعداد پمپ رزرو باید از صفر تا تعداد پمپ‌های اصلی باشد"));
    const bool jockey = in.speed == Speed::Fixed;
    // Standby pumps do not share the load: 12 m³/h with three duty pumps is 4 m³/h each, with or
    // without a standby pump.
    const double perPump = peakFlow / in.duty;

    Step s;
    s.key = QStringLiteral("pumps");
    s.title = QStringLiteral("۳ – تعداد و نقطه کار پمپ‌ها");
    s.inputs = {{QStringLiteral("peakFlow"), QStringLiteral("آبدهی حداکثر"), peakFlow, QStringLiteral("m³/h"), 1},
                {QStringLiteral("head"), QStringLiteral("فشار لازم"), head, QStringLiteral("m"), 1},
                {QStringLiteral("duty"), QStringLiteral("تعداد پمپ اصلی"), double(in.duty), {}, 0},
                {QStringLiteral("speed"), in.speed == Speed::Fixed ? QStringLiteral("دور ثابت") : QStringLiteral("دور متغیر"),
                 in.speed == Speed::Fixed ? 0.0 : 1.0, {}, 0,
                 in.speed == Speed::Fixed ? QStringLiteral("fixed") : QStringLiteral("variable")}};
    s.formula = QStringLiteral("Qpump = Q/N at H; fixed speed: jockey at 20–25 % of Q at H (25 % taken)");
    s.working = QStringLiteral("Qpump = %1/%2 = %3 m³/h at %4 m").arg(num(peakFlow), QString::number(in.duty), num(perPump), num(head));
    s.source = QLatin1String(DesignData::PumpCountSource);
    s.results = {{QStringLiteral("duty"), QStringLiteral("پمپ اصلی"), double(in.duty), {}, 0},
                 {QStringLiteral("standby"), QStringLiteral("پمپ رزرو"), double(standby), {}, 0},
                 {QStringLiteral("perPumpFlow"), QStringLiteral("آبدهی هر پمپ"), perPump, QStringLiteral("m³/h"), 2},
                 {QStringLiteral("perPumpHead"), QStringLiteral("فشار هر پمپ"), head, QStringLiteral("m"), 1}};
    if (jockey) {
        // A peak flow of 12 m³/h gives a jockey of 3 m³/h at the quarter share. The formula and
        // worked texts state 25 % and 0.25 in words of their own, so they must follow any change
        // of JockeyShare.
        const double q = peakFlow * JockeyShare;
        s.working += QStringLiteral("; jockey = 0.25 × %1 = %2 m³/h at %3 m").arg(num(peakFlow), num(q), num(head));
        // These two results are added only for fixed speed. design() takes their presence as the
        // sign that there is a jockey pump.
        s.results.append({QStringLiteral("jockeyFlow"), QStringLiteral("آبدهی پمپ جاکی"), q, QStringLiteral("m³/h"), 2});
        s.results.append({QStringLiteral("jockeyHead"), QStringLiteral("فشار پمپ جاکی"), head, QStringLiteral("m"), 1});
    } else {
        s.notes << QStringLiteral("بوستر دور متغیر به پمپ کمکی (جاکی) نیاز ندارد.");
    }
    if (in.duty > 3)
        s.notes << QStringLiteral("برای ساختمان‌های معمولی دو یا سه پمپ اصلی یکسان توصیه می‌شود.");
    // Says that the standby pump was a default, so the note is left out when the designer entered
    // a number.
    if (!in.standby && busyBuilding)
        s.notes << QStringLiteral("برای هتل و بیمارستان یک پمپ رزرو منظور شد.");
    return s;
}

// ---- Step 4: pressure tank ------------------------------------------------

Step pressureTank(double flow, double cutIn, double cutOut, double startsPerHour)
{
    // Finds the tank volume that limits the pump's starts. Pressures are in bar and flow in m³/h.
    // cutOut needs no sign check of its own, since it has to be above a cutIn that is not
    // negative.
    needPositive(QStringLiteral("flow"), flow, QStringLiteral("آبدهی"));
    needNotNegative(QStringLiteral("cut-in"), cutIn, QStringLiteral("فشار وصل"));
    needFinite(QStringLiteral("cut-out"), cutOut, QStringLiteral("فشار قطع"));
    // Equal pressures would make the divisor below zero, and reversed ones would give a negative
    // volume.
    if (cutOut <= cutIn)
        refuse(QStringLiteral("cut-out"),
               QStringLiteral("the cut-out pressure (%1 bar) must be above the cut-in pressure (%2 bar)")
                   .arg(num(cutOut), num(cutIn)),
               QStringLiteral("فشار قطع باید بیشتر از فشار وصل باشد"));
    needPositive(QStringLiteral("tank-starts"), startsPerHour, QStringLiteral("تعداد راه‌اندازی در ساعت"));

    // The water drawn between stop and start, in litres; the 1000 converts from m³. A flow of 6
    // m³/h and 10 starts an hour give 6000/40 = 150 l.
    const double drawdown = 1000 * flow / (4 * startsPerHour);
    // Adding 1 turns gauge pressure in bar into roughly absolute pressure, which the gas law
    // needs. For 150 l between 3 and 5 bar the volume is 150 × 6/2 = 450 l. The small amount taken
    // off before rounding up keeps floating-point noise from adding a litre.
    const double litres = std::ceil(drawdown * (cutOut + 1) / (cutOut - cutIn) - 1e-9);
    Step s;
    s.key = QStringLiteral("tank");
    s.title = QStringLiteral("۴ – مخزن تحت فشار");
    s.inputs = {{QStringLiteral("flow"), QStringLiteral("آبدهی"), flow, QStringLiteral("m³/h"), 1},
                {QStringLiteral("cutIn"), QStringLiteral("فشار وصل"), cutIn, QStringLiteral("bar"), 1},
                {QStringLiteral("cutOut"), QStringLiteral("فشار قطع"), cutOut, QStringLiteral("bar"), 1},
                {QStringLiteral("startsPerHour"), QStringLiteral("راه‌اندازی مجاز در ساعت"), startsPerHour, {}, 0}};
    s.formula = QStringLiteral("V = 1000·Q/(4·Z) · (pout + 1)/(pout − pin)");
    s.working = QStringLiteral("V = 1000 × %1/(4 × %2) × (%3 + 1)/(%3 − %4) = %5 l")
                    .arg(num(flow), num(startsPerHour), num(cutOut), num(cutIn), num(litres, 0));
    s.source = QLatin1String(DesignData::TankSource);
    s.results = {{QStringLiteral("tankLitres"), QStringLiteral("حجم مخزن"), litres, QStringLiteral("l"), 0}};
    return s;
}

// ---- Step 5: the chosen pump ----------------------------------------------

PumpCurve pumpCurveFromText(const QString &text)
{
    // Reads text such as "0:50,10:45,20:30" as three points of flow and head. Empty parts are
    // skipped, so a trailing comma does no harm. The points carry no efficiency or shaft power.
    std::vector<CurvePoint> points;
    for (const QString &pair : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList qh = pair.split(u':');
        bool okQ = false, okH = false;
        // value() gives an empty string for a missing part, which fails to convert, so a pair
        // without a colon is refused and does not run past the list.
        const double q = qh.value(0).trimmed().toDouble(&okQ);
        const double h = qh.value(1).trimmed().toDouble(&okH);
        if (qh.size() != 2 || !okQ || !okH || q < 0 || !std::isfinite(q) || !std::isfinite(h))
            refuse(QStringLiteral("pump-curve"), QStringLiteral("\"%1\" is not a point FLOW:HEAD").arg(pair),
                   QStringLiteral("«%1» نقطه‌ای به شکل آبدهی:فشار نیست").arg(pair));
        points.push_back({q, h});
    }
    if (points.size() < 2)
        refuse(QStringLiteral("pump-curve"), QStringLiteral("the curve needs at least two points FLOW:HEAD"),
               QStringLiteral("منحنی پمپ دست کم دو نقطه آبدهی:فشار لازم دارد"));
    return PumpCurve(std::move(points));
}

// Builds the curve of `count` equal pumps side by side. At equal head the flows add up, and so
// does the shaft power; head and efficiency stay as they are, since each pump runs at its own
// unchanged point. A row of 10 m³/h, 40 m and 2 kW becomes 30 m³/h, 40 m and 6 kW for three pumps.
// The work is done on a copy, so the pump passed in is unchanged.
PumpCurve parallel(const PumpCurve &pump, int count)
{
    // A count of 0 gives an empty curve, which is how checkSet() recognises that no pump is left.
    if (count < 1)
        return {};
    std::vector<CurvePoint> points = pump.points();
    for (CurvePoint &p : points) {
        p.flow *= count;
        if (p.p2)
            *p.p2 *= count;
    }
    return PumpCurve(std::move(points));
}

// Finds where the full set, and the set less one pump, meet the system curve through the duty
// point. The three refusals come first because the curves below are built from these values.
SetCheck checkSet(const PumpCurve &pump, int duty, double peakFlow, double head, double staticHead)
{
    if (pump.isEmpty())
        refuse(QStringLiteral("pump"), QStringLiteral("the chosen pump has no curve"),
               QStringLiteral("پمپ انتخاب‌شده منحنی ندارد"));
    if (duty < 1)
        refuse(QStringLiteral("duty"), QStringLiteral("the number of duty pumps must be 1 or more"),
               QStringLiteral("تعداد پمپ‌های اصلی باید دست کم یک باشد"));
    if (!SystemCurve::isValid(peakFlow, head, staticHead))
        refuse(QStringLiteral("flow"), QStringLiteral("the duty point does not make a system curve"),
               QStringLiteral("نقطه کار منحنی سیستم نمی‌سازد"));
    SetCheck c;
    c.single = pump;
    c.duty = duty;
    c.set = parallel(pump, duty);
    c.oneOut = parallel(pump, duty - 1);
    c.system = SystemCurve(peakFlow, head, staticHead);
    // May hold no value when the curves do not meet. That is an outcome for checkStep() to report,
    // not an error.
    c.point = OperatingPoint::solve(c.set, c.system);
    // With a single duty pump the reduced curve is empty, so the second point is left unset.
    if (!c.oneOut.isEmpty())
        c.oneOutPoint = OperatingPoint::solve(c.oneOut, c.system);
    return c;
}

// Puts a SetCheck into words and figures. peakFlow is the divisor of the percentages, so it must
// not be 0, and it should be the flow that was given to checkSet().
Step checkStep(const SetCheck &c, const QString &pumpName, double peakFlow)
{
    Step s;
    s.key = QStringLiteral("check");
    s.title = QStringLiteral("۵ – کنترل با پمپ انتخاب‌شده");
    const int duty = c.duty;
    s.inputs = {{QStringLiteral("duty"), QStringLiteral("پمپ ") + pumpName, double(duty), {}, 0},
                {QStringLiteral("staticHead"), QStringLiteral("فشار ایستایی منحنی سیستم"), c.system.staticHead(),
                 QStringLiteral("m"), 1}};
    s.formula = QStringLiteral("Set: Q(H) = N·Qpump(H); system: H = Hs + (H − Hs)·(Q/Qd)²; operating point where they "
                               "meet; one pump out: N − 1 pumps");
    s.source = QStringLiteral("Parallel pumps of equal curves add their flows at equal head; system curve through the "
                              "duty point");
    if (c.point) {
        s.results.append({QStringLiteral("setFlow"), QStringLiteral("آبدهی مجموعه"), c.point->flow, QStringLiteral("m³/h"), 1});
        s.results.append({QStringLiteral("setHead"), QStringLiteral("فشار مجموعه"), c.point->head, QStringLiteral("m"), 1});
        // The share of the demand that the set really delivers: 13 m³/h against a peak of 12 gives
        // about 108 %.
        s.results.append({QStringLiteral("setPercent"), QStringLiteral("درصد آبدهی حداکثر"), 100 * c.point->flow / peakFlow,
                          QStringLiteral("%"), 0});
        // arg() fills the lowest-numbered marker still open, so the first call takes %1 and the
        // second starts at %2.
        s.working = QStringLiteral("set of %1: %2 m³/h at %3 m (%4 % of %5)")
                        .arg(duty)
                        .arg(num(c.point->flow), num(c.point->head), num(100 * c.point->flow / peakFlow, 0), num(peakFlow));
    } else {
        s.working = QStringLiteral("set of %1: the curves do not meet").arg(duty);
        s.notes << QStringLiteral("منحنی مجموعه و منحنی سیستم همدیگر را قطع نمی‌کنند.");
    }
    if (duty > 1) {
        // If the remaining pumps do not meet the system curve, the flow is reported as 0, and so
        // is the percentage.
        const double q = c.oneOutPoint ? c.oneOutPoint->flow : 0;
        s.results.append({QStringLiteral("oneOutFlow"), QStringLiteral("آبدهی با یک پمپ از کار افتاده"), q,
                          QStringLiteral("m³/h"), 1});
        s.results.append({QStringLiteral("oneOutPercent"), QStringLiteral("درصد آبدهی حداکثر با یک پمپ کمتر"),
                          100 * q / peakFlow, QStringLiteral("%"), 0});
        s.working += QStringLiteral("; %1 pumps: %2 m³/h (%3 %)").arg(duty - 1).arg(num(q), num(100 * q / peakFlow, 0));
    }
    return s;
}

// ---- The whole design -----------------------------------------------------

Result design(const DesignInput &in)
{
    // Runs the steps in a fixed order, because each needs figures from the ones before. The first
    // unusable input throws out of here, so the caller gets either a complete result or none. The
    // one exception caught is that of the Table 2 comparison.
    Result d;
    Step flow;
    switch (in.method) {
    case FlowMethod::Table:
        // The optional inputs are tested before they are dereferenced; each method asks just for
        // those it uses.
        if (!in.building)
            refuse(QStringLiteral("building"), QStringLiteral("the table method needs --building"),
                   QStringLiteral("نوع ساختمان انتخاب نشده است"));
        if (!in.count)
            refuse(QStringLiteral("count"), QStringLiteral("the table method needs --count"),
                   QStringLiteral("تعداد واحد، کارمند، مهمان یا تخت وارد نشده است"));
        flow = peakFlowByTable(*in.building, *in.count);
        break;
    case FlowMethod::Hunter:
        flow = peakFlowByHunter(in.fixtures);
        break;
    case FlowMethod::Din:
        if (!in.building)
            refuse(QStringLiteral("building"), QStringLiteral("the din method needs --building"),
                   QStringLiteral("نوع ساختمان انتخاب نشده است"));
        flow = peakFlowByDin(*in.building, in.fixtures);
        break;
    case FlowMethod::Flow:
        if (!in.flow)
            refuse(QStringLiteral("flow"), QStringLiteral("the flow method needs --flow"),
                   QStringLiteral("آبدهی وارد نشده است"));
        flow = peakFlowTyped(*in.flow);
        break;
    }
    // Every peak-flow method puts "peakFlow" among its results, so the optional can be
    // dereferenced. A new method has to do the same.
    d.peakFlow = *flow.result(QStringLiteral("peakFlow"));
    d.steps.append(flow);

    if (!in.height)
        refuse(QStringLiteral("height"), QStringLiteral("the height to the highest outlet is missing (--height)"),
               QStringLiteral("ارتفاع وارد نشده است"));
    // The braces fill HeadInput by position, so the values must stay in the order of its fields.
    const Step h = head({*in.height, in.friction, in.frictionPercent, in.residual, in.inlet});
    d.head = *h.result(QStringLiteral("head"));
    // What remains without friction is the part of the head that does not depend on flow. A head
    // of 33 m with 3 m of friction leaves 30 m.
    d.staticHead = d.head - *h.result(QStringLiteral("friction"));
    d.steps.append(h);
    if (in.floorArea) {
        // Stands outside the try block on purpose: a floor area of zero or less stops the design,
        // while a positive one outside the table only leaves a note.
        needPositive(QStringLiteral("floor-area"), *in.floorArea, QStringLiteral("مساحت هر طبقه"));
        try {
            const Step t = tableHead(*in.height, *in.floorArea);
            d.tableHead = *t.result(QStringLiteral("tableHead"));
            d.steps.append(t);
        } catch (const InputError &e) {
            // Table 2 is only a comparison: outside it the design goes on.
            d.steps.last().notes << e.persian;
        }
    }

    const Step p = pumps(d.peakFlow, d.head, {in.duty, in.standby, in.speed, in.building});
    // Step results are doubles, so the counts are cast back to int; small whole numbers survive
    // this exactly.
    d.duty = int(*p.result(QStringLiteral("duty")));
    d.standby = int(*p.result(QStringLiteral("standby")));
    d.perPumpFlow = *p.result(QStringLiteral("perPumpFlow"));
    d.perPumpHead = *p.result(QStringLiteral("perPumpHead"));
    // Copied as an optional, without dereferencing, since variable-speed sets have no such result.
    d.jockeyFlow = p.result(QStringLiteral("jockeyFlow"));
    d.jockeyHead = p.result(QStringLiteral("jockeyHead"));
    d.jockey = d.jockeyFlow.has_value();
    d.steps.append(p);

    // The three tank inputs go together. With none of them the tank step is skipped; with one or
    // two, the first missing one is named in a refusal.
    const int tankInputs = int(in.tankStarts.has_value()) + int(in.cutIn.has_value()) + int(in.cutOut.has_value());
    if (tankInputs > 0) {
        if (!in.tankStarts)
            refuse(QStringLiteral("tank-starts"), QStringLiteral("the tank needs --tank-starts as well"),
                   QStringLiteral("تعداد راه‌اندازی مجاز در ساعت وارد نشده است"));
        if (!in.cutIn)
            refuse(QStringLiteral("cut-in"), QStringLiteral("the tank needs --cut-in as well"),
                   QStringLiteral("فشار وصل وارد نشده است"));
        if (!in.cutOut)
            refuse(QStringLiteral("cut-out"), QStringLiteral("the tank needs --cut-out as well"),
                   QStringLiteral("فشار قطع وارد نشده است"));
        // The tank is sized for the whole peak flow, not for one pump's share.
        const Step t = pressureTank(d.peakFlow, *in.cutIn, *in.cutOut, *in.tankStarts);
        d.tankLitres = t.result(QStringLiteral("tankLitres"));
        d.steps.append(t);
    }
    return d;
}

// Values that were not calculated are left out, not written as null, so a reader has to test for
// the key. The key "jockey" occurs twice: inside "pumps" it is a yes or no, and at the top level
// it is an object with flow and head.
QJsonObject Result::toJson() const
{
    QJsonObject o{{QStringLiteral("peakFlow"), peakFlow},
                  {QStringLiteral("head"), head},
                  {QStringLiteral("pumps"),
                   QJsonObject{{QStringLiteral("duty"), duty}, {QStringLiteral("standby"), standby}, {QStringLiteral("jockey"), jockey}}},
                  {QStringLiteral("perPump"), QJsonObject{{QStringLiteral("flow"), perPumpFlow}, {QStringLiteral("head"), perPumpHead}}}};
    if (tableHead)
        o.insert(QStringLiteral("tableHead"), *tableHead);
    if (jockeyFlow && jockeyHead)
        o.insert(QStringLiteral("jockey"), QJsonObject{{QStringLiteral("flow"), *jockeyFlow}, {QStringLiteral("head"), *jockeyHead}});
    if (tankLitres)
        o.insert(QStringLiteral("tankLitres"), *tankLitres);
    // An array keeps the steps in the order in which they were calculated.
    QJsonArray list;
    for (const Step &s : steps)
        list.append(s.toJson());
    o.insert(QStringLiteral("steps"), list);
    return o;
}

} // namespace Design
