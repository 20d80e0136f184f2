#include "boosterdesign.h"

#include <QJsonArray>
#include <QTest>
#include <cmath>
#include <functional>

using namespace Design;

Q_DECLARE_METATYPE(Design::Building)
Q_DECLARE_METATYPE(Design::FixtureCount)
Q_DECLARE_METATYPE(QList<Design::FixtureCount>)
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

QList<FixtureCount> list(std::initializer_list<std::pair<const char *, double>> items)
{
    QList<FixtureCount> out;
    for (const auto &[key, count] : items)
        out.append({QLatin1String(key), count});
    return out;
}

// Forty dwellings with two bathrooms, by DIN's design flows: two washbasins,
// two WC cisterns, two showers, a bath and a kitchen sink each, ΣVR 0.92 l/s.
QList<FixtureCount> fortyDwellingsDin()
{
    return list({{"lavatory", 80}, {"wc-tank", 80}, {"shower", 80}, {"bathtub", 40}, {"kitchen-sink", 40}});
}

// Throws the refusal a call makes, or fails the test.
InputError refusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const InputError &e) {
        return e;
    }
    return {};
}

// A multistage pump: 80 m shut-off, 62 m at 12 m³/h, 40 m at 18 m³/h.
PumpCurve samplePump()
{
    return PumpCurve({{0, 80}, {6, 75}, {12, 62}, {18, 40}});
}

} // namespace

class TestBoosterDesign : public QObject
{
    Q_OBJECT

private slots:
    void tableFlow_data();
    void tableFlow();
    void hunterFlow_data();
    void hunterFlow();
    void dinFlow_data();
    void dinFlow();
    void headTermByTerm_data();
    void headTermByTerm();
    void table2_data();
    void table2();
    void pumpCount_data();
    void pumpCount();
    void tank_data();
    void tank();
    void setAgainstSystem();
    void setCurvesThatNeverMeet();
    void refusals_data();
    void refusals();
    void workedExample();
};

void TestBoosterDesign::tableFlow_data()
{
    QTest::addColumn<Building>("building");
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("flow");
    QTest::newRow("40 two-bathroom dwellings, the sheet's example") << Building::Residential2Bath << 40.0 << 23.8;
    QTest::newRow("first row") << Building::Residential1Bath << 6.0 << 5.9;
    QTest::newRow("last row") << Building::Residential1Bath << 300.0 << 70.9;
    QTest::newRow("between rows") << Building::Residential2Bath << 45.0 << 26.0;
    QTest::newRow("hotel counts guests") << Building::Hotel << 200.0 << 24.5;
    QTest::newRow("office between rows") << Building::Office << 250.0 << 13.5;
    QTest::newRow("hospital top of table") << Building::Hospital << 3000.0 << 545.0;
}

void TestBoosterDesign::tableFlow()
{
    QFETCH(Building, building);
    QFETCH(double, count);
    QFETCH(double, flow);
    const Step s = peakFlowByTable(building, count);
    QCOMPARE_LT(std::abs(*s.result(QStringLiteral("peakFlow")) - flow), 1e-9);
    QVERIFY(s.source.contains(QLatin1String("Table 1")));
}

void TestBoosterDesign::hunterFlow_data()
{
    QTest::addColumn<QList<FixtureCount>>("fixtures");
    QTest::addColumn<double>("units");
    QTest::addColumn<double>("gpm");
    // Read off the published flush-tank and flush-valve curves.
    QTest::newRow("one dwelling, one bathroom: 6.4 units")
        << list({{"bathroom-tank", 1}, {"kitchen-sink", 1}, {"laundry", 1}}) << 6.4 << 10.88;
    QTest::newRow("40 two-bathroom dwellings: 400 units, a row of the curve")
        << list({{"bathroom-tank", 80}, {"kitchen-sink", 40}, {"laundry", 40}}) << 400.0 << 105.0;
    QTest::newRow("public washbasins on a row") << list({{"public-lavatory", 50}}) << 100.0 << 43.5;
    QTest::newRow("a flush valve moves to the flush-valve curve")
        << list({{"wc-valve", 5}, {"lavatory", 10}}) << 37.0 << 44.8;
    QTest::newRow("zero counts are left out") << list({{"public-lavatory", 50}, {"shower", 0}}) << 100.0 << 43.5;
}

void TestBoosterDesign::hunterFlow()
{
    QFETCH(QList<FixtureCount>, fixtures);
    QFETCH(double, units);
    QFETCH(double, gpm);
    const Step s = peakFlowByHunter(fixtures);
    QCOMPARE_LT(std::abs(*s.result(QStringLiteral("fixtureUnits")) - units), 1e-9);
    QCOMPARE_LT(std::abs(*s.result(QStringLiteral("gpm")) - gpm), 1e-9);
    QCOMPARE_LT(std::abs(*s.result(QStringLiteral("peakFlow")) - gpm * 0.2271247), 1e-9);
    QVERIFY(s.source.contains(QLatin1String("Part 16")));
}

void TestBoosterDesign::dinFlow_data()
{
    QTest::addColumn<Building>("building");
    QTest::addColumn<QList<FixtureCount>>("fixtures");
    QTest::addColumn<double>("flow");
    // Vs = a·36.8^b − c, by hand, times 3.6.
    QTest::newRow("residential") << Building::Residential2Bath << fortyDwellingsDin() << 7.1860;
    QTest::newRow("hotel") << Building::Hotel << fortyDwellingsDin() << 13.7555;
    QTest::newRow("hospital ward") << Building::Hospital << fortyDwellingsDin() << 12.5448;
    QTest::newRow("office") << Building::Office << fortyDwellingsDin() << 8.6494;
    QTest::newRow("one dwelling, one bathroom: 0.57 l/s")
        << Building::Residential1Bath
        << list({{"lavatory", 1}, {"wc-tank", 1}, {"shower", 1}, {"bathtub", 1}, {"kitchen-sink", 1}}) << 1.4043;
    QTest::newRow("never below the largest single fixture")
        << Building::Residential1Bath << list({{"lavatory", 1}}) << 0.252;
}

void TestBoosterDesign::dinFlow()
{
    QFETCH(Building, building);
    QFETCH(QList<FixtureCount>, fixtures);
    QFETCH(double, flow);
    const Step s = peakFlowByDin(building, fixtures);
    QCOMPARE_LT(std::abs(*s.result(QStringLiteral("peakFlow")) - flow), 1e-3);
    QVERIFY(s.source.contains(QLatin1String("DIN 1988-300")));
}

void TestBoosterDesign::headTermByTerm_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("friction");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("residual");
    QTest::addColumn<double>("inlet");
    QTest::addColumn<double>("head");
    QTest::newRow("typed friction") << 32.0 << 10.0 << -1.0 << 20.0 << 0.0 << 62.0;
    QTest::newRow("friction as a share of the height, mains pressure at the inlet")
        << 32.0 << -1.0 << 25.0 << 20.0 << 5.0 << 55.0;
    QTest::newRow("no friction, no residual") << 12.0 << 0.0 << -1.0 << 0.0 << 0.0 << 12.0;
}

void TestBoosterDesign::headTermByTerm()
{
    QFETCH(double, height);
    QFETCH(double, friction);
    QFETCH(double, percent);
    QFETCH(double, residual);
    QFETCH(double, inlet);
    QFETCH(double, head);
    HeadInput in{height, {}, {}, residual, inlet};
    if (friction >= 0)
        in.friction = friction;
    if (percent >= 0)
        in.frictionPercent = percent;
    const Step s = Design::head(in);
    QCOMPARE(*s.result(QStringLiteral("head")), head);
    QVERIFY2(s.working.endsWith(QStringLiteral("= %1 m").arg(head)), qPrintable(s.working));
}

void TestBoosterDesign::table2_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("head");
    QTest::newRow("the sheet's example: 32 m, 300 m² → 61.4, about 62") << 32.0 << 300.0 << 62.0;
    QTest::newRow("first corner") << 15.0 << 100.0 << 43.0;
    QTest::newRow("last corner") << 200.0 << 2000.0 << 240.0;
    QTest::newRow("between rows and columns: 75.25") << 45.0 << 400.0 << 76.0;
}

void TestBoosterDesign::table2()
{
    QFETCH(double, height);
    QFETCH(double, area);
    QFETCH(double, head);
    QCOMPARE(table2Head(height, area), head);
}

void TestBoosterDesign::pumpCount_data()
{
    QTest::addColumn<int>("duty");
    QTest::addColumn<int>("standbyAsked");   // -1: by building type
    QTest::addColumn<bool>("variable");
    QTest::addColumn<Building>("building");
    QTest::addColumn<int>("standby");
    QTest::addColumn<double>("perPump");
    QTest::addColumn<double>("jockey");       // 0: none
    QTest::newRow("two duty pumps and a jockey") << 2 << -1 << false << Building::Residential2Bath << 0 << 12.0 << 6.0;
    QTest::newRow("hotels get a standby by default") << 2 << -1 << false << Building::Hotel << 1 << 12.0 << 6.0;
    QTest::newRow("hospital, variable speed: no jockey") << 3 << -1 << true << Building::Hospital << 1 << 8.0 << 0.0;
    QTest::newRow("the user's standby wins") << 3 << 0 << false << Building::Hospital << 0 << 8.0 << 6.0;
}

void TestBoosterDesign::pumpCount()
{
    QFETCH(int, duty);
    QFETCH(int, standbyAsked);
    QFETCH(bool, variable);
    QFETCH(Building, building);
    QFETCH(int, standby);
    QFETCH(double, perPump);
    QFETCH(double, jockey);
    PumpInput in{duty, {}, variable ? Speed::Variable : Speed::Fixed, building};
    if (standbyAsked >= 0)
        in.standby = standbyAsked;
    const Step s = pumps(24, 62, in);
    QCOMPARE(*s.result(QStringLiteral("standby")), double(standby));
    QCOMPARE(*s.result(QStringLiteral("perPumpFlow")), perPump);
    QCOMPARE(*s.result(QStringLiteral("perPumpHead")), 62.0);
    QCOMPARE(s.result(QStringLiteral("jockeyFlow")).value_or(0), jockey);
    if (jockey > 0)
        QCOMPARE(*s.result(QStringLiteral("jockeyHead")), 62.0);
}

void TestBoosterDesign::tank_data()
{
    QTest::addColumn<double>("flow");
    QTest::addColumn<double>("cutIn");
    QTest::addColumn<double>("cutOut");
    QTest::addColumn<double>("starts");
    QTest::addColumn<double>("litres");
    // 1000·Q/(4Z)·(pout + 1)/(pout − pin)
    QTest::newRow("the worked example's set") << 23.8 << 5.0 << 7.0 << 20.0 << 1190.0;
    QTest::newRow("a small set") << 6.0 << 2.0 << 3.0 << 15.0 << 400.0;
    QTest::newRow("rounded up to the litre: 18.75") << 1.0 << 2.0 << 3.5 << 40.0 << 19.0;
}

void TestBoosterDesign::tank()
{
    QFETCH(double, flow);
    QFETCH(double, cutIn);
    QFETCH(double, cutOut);
    QFETCH(double, starts);
    QFETCH(double, litres);
    const Step s = pressureTank(flow, cutIn, cutOut, starts);
    QCOMPARE(*s.result(QStringLiteral("tankLitres")), litres);
    QVERIFY(!s.source.isEmpty());
}

void TestBoosterDesign::setAgainstSystem()
{
    // Two pumps against the system through (23.8 m³/h, 62 m) with 52 m static:
    // worked by hand on the straight segments of the curves.
    const SetCheck c = checkSet(samplePump(), 2, 23.8, 62, 52);
    QCOMPARE(c.set.headAt(24).value(), 62.0);
    QCOMPARE(c.set.headAt(12).value(), 75.0);
    QVERIFY(c.point);
    QCOMPARE_LT(std::abs(c.point->flow - 23.9125), 1e-3);
    QCOMPARE_LT(std::abs(c.point->head - 62.0948), 1e-3);
    QVERIFY(c.oneOutPoint);
    QCOMPARE_LT(std::abs(c.oneOutPoint->flow - 13.8091), 1e-3);

    const Step s = checkStep(c, QStringLiteral("CR 10-6"), 23.8);
    QCOMPARE(std::lround(*s.result(QStringLiteral("setPercent"))), 100L);
    QCOMPARE(std::lround(*s.result(QStringLiteral("oneOutPercent"))), 58L);

    // One duty pump: no one-pump-out case to report.
    const SetCheck single = checkSet(samplePump(), 1, 12, 62, 52);
    QVERIFY(single.oneOut.isEmpty());
    QVERIFY(!checkStep(single, QStringLiteral("x"), 12).result(QStringLiteral("oneOutFlow")));
}

void TestBoosterDesign::setCurvesThatNeverMeet()
{
    const SetCheck c = checkSet(samplePump(), 2, 30, 120, 100);
    QVERIFY(!c.point);
    const Step s = checkStep(c, QStringLiteral("x"), 30);
    QVERIFY(!s.result(QStringLiteral("setFlow")));
    QVERIFY(!s.notes.isEmpty());
}

void TestBoosterDesign::refusals_data()
{
    QTest::addColumn<std::function<void()>>("call");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("says");
    const double nan = std::nan("");
    QTest::newRow("dwellings below Table 1")
        << std::function<void()>([] { peakFlowByTable(Building::Residential1Bath, 5); }) << "count" << "6 to 300";
    QTest::newRow("guests above Table 1")
        << std::function<void()>([] { peakFlowByTable(Building::Hotel, 3001); }) << "count" << "60 to 3000";
    QTest::newRow("count not a number")
        << std::function<void()>([nan] { peakFlowByTable(Building::Office, nan); }) << "count" << "not a number";
    QTest::newRow("unknown fixture")
        << std::function<void()>([] { peakFlowByHunter(list({{"jacuzzi", 1}})); }) << "fixture" << "jacuzzi";
    QTest::newRow("fixture with no units")
        << std::function<void()>([] { peakFlowByHunter(list({{"bidet", 2}})); }) << "fixture" << "bidet";
    QTest::newRow("fixture with no DIN flow")
        << std::function<void()>([] { peakFlowByDin(Building::Office, list({{"laundry", 2}})); }) << "fixture"
        << "laundry";
    QTest::newRow("negative count")
        << std::function<void()>([] { peakFlowByHunter(list({{"shower", -1}})); }) << "fixture" << "whole number";
    QTest::newRow("half a fixture")
        << std::function<void()>([] { peakFlowByHunter(list({{"shower", 1.5}})); }) << "fixture" << "whole number";
    QTest::newRow("no fixtures") << std::function<void()>([] { peakFlowByHunter({}); }) << "fixture" << "fixture list";
    QTest::newRow("only zero counts")
        << std::function<void()>([] { peakFlowByDin(Building::Hotel, list({{"shower", 0}})); }) << "fixture"
        << "no fixture";
    QTest::newRow("below Hunter's curve")
        << std::function<void()>([] { peakFlowByHunter(list({{"lavatory", 1}})); }) << "fixture" << "1 to 2000";
    QTest::newRow("above Hunter's curve")
        << std::function<void()>([] { peakFlowByHunter(list({{"public-wc-valve", 201}})); }) << "fixture"
        << "5 to 2000";
    QTest::newRow("typed flow of zero") << std::function<void()>([] { peakFlowTyped(0); }) << "flow" << "above 0";
    QTest::newRow("zero height")
        << std::function<void()>([] { Design::head({0, 5.0, {}, 20, 0}); }) << "height" << "above 0";
    QTest::newRow("friction twice")
        << std::function<void()>([] { Design::head({30, 5.0, 10.0, 20, 0}); }) << "friction" << "not both";
    QTest::newRow("no friction")
        << std::function<void()>([] { Design::head({30, {}, {}, 20, 0}); }) << "friction" << "missing";
    QTest::newRow("negative residual")
        << std::function<void()>([] { Design::head({30, 5.0, {}, -1, 0}); }) << "residual" << "negative";
    QTest::newRow("inlet covers the head")
        << std::function<void()>([] { Design::head({10, 2.0, {}, 10, 25}); }) << "inlet" << "no booster";
    QTest::newRow("height outside Table 2")
        << std::function<void()>([] { table2Head(10, 300); }) << "height" << "15 to 200";
    QTest::newRow("floor area outside Table 2")
        << std::function<void()>([] { table2Head(30, 2500); }) << "floor-area" << "100 to 2000";
    QTest::newRow("no duty pump")
        << std::function<void()>([] { pumps(20, 50, {0, {}, Speed::Fixed, {}}); }) << "duty" << "1 to 6";
    QTest::newRow("seven duty pumps")
        << std::function<void()>([] { pumps(20, 50, {7, {}, Speed::Fixed, {}}); }) << "duty" << "1 to 6";
    QTest::newRow("more standby than duty")
        << std::function<void()>([] { pumps(20, 50, {2, 3, Speed::Fixed, {}}); }) << "standby" << "0 to";
    QTest::newRow("negative standby")
        << std::function<void()>([] { pumps(20, 50, {2, -1, Speed::Fixed, {}}); }) << "standby" << "0 to";
    QTest::newRow("cut-out equal to cut-in")
        << std::function<void()>([] { pressureTank(20, 4, 4, 20); }) << "cut-out" << "above the cut-in";
    QTest::newRow("cut-out below cut-in")
        << std::function<void()>([] { pressureTank(20, 5, 4, 20); }) << "cut-out" << "above the cut-in";
    QTest::newRow("no starts")
        << std::function<void()>([] { pressureTank(20, 4, 6, 0); }) << "tank-starts" << "above 0";
    QTest::newRow("tank without cut-out")
        << std::function<void()>([] {
               DesignInput in;
               in.method = FlowMethod::Flow;
               in.flow = 10;
               in.height = 20;
               in.friction = 4;
               in.tankStarts = 20;
               in.cutIn = 3;
               design(in);
           })
        << "cut-out" << "--cut-out";
    QTest::newRow("table method without a building")
        << std::function<void()>([] {
               DesignInput in;
               in.count = 40;
               in.height = 20;
               design(in);
           })
        << "building" << "--building";
    QTest::newRow("chosen pump without a curve")
        << std::function<void()>([] { checkSet(PumpCurve(), 2, 20, 50, 40); }) << "pump" << "no curve";
}

void TestBoosterDesign::refusals()
{
    QFETCH(std::function<void()>, call);
    QFETCH(QString, input);
    QFETCH(QString, says);
    const InputError e = refusal(call);
    QCOMPARE(e.input, input);
    QVERIFY2(e.message.contains(says), qPrintable(e.message));
    QVERIFY(!e.persian.isEmpty());
}

void TestBoosterDesign::workedExample()
{
    // 10 floors, 32 m, 40 two-bathroom dwellings, 300 m² a floor.
    DesignInput in;
    in.building = Building::Residential2Bath;
    in.count = 40;
    in.height = 32;
    in.floorArea = 300;
    in.friction = 10;
    in.tankStarts = 20;
    in.cutIn = 5;
    in.cutOut = 7;
    const Result r = design(in);
    const QJsonObject o = r.toJson();
    QCOMPARE(o[QStringLiteral("peakFlow")].toDouble(), 23.8);
    QCOMPARE(o[QStringLiteral("head")].toDouble(), 62.0);
    QCOMPARE(o[QStringLiteral("tableHead")].toDouble(), 62.0);
    QCOMPARE(o[QStringLiteral("pumps")].toObject()[QStringLiteral("duty")].toInt(), 2);
    QCOMPARE(o[QStringLiteral("pumps")].toObject()[QStringLiteral("standby")].toInt(), 0);
    QCOMPARE(o[QStringLiteral("pumps")].toObject()[QStringLiteral("jockey")].toBool(), true);
    QCOMPARE(o[QStringLiteral("perPump")].toObject()[QStringLiteral("flow")].toDouble(), 11.9);
    QCOMPARE(o[QStringLiteral("perPump")].toObject()[QStringLiteral("head")].toDouble(), 62.0);
    QCOMPARE(o[QStringLiteral("jockey")].toObject()[QStringLiteral("flow")].toDouble(), 5.95);
    QCOMPARE(o[QStringLiteral("tankLitres")].toDouble(), 1190.0);
    QStringList keys;
    for (const QJsonValue &s : o[QStringLiteral("steps")].toArray())
        keys << s.toObject()[QStringLiteral("key")].toString();
    QCOMPARE(keys, QStringList({"peakFlow", "head", "tableHead", "pumps", "tank"}));
    QCOMPARE(r.staticHead, 52.0);

    // Outside Table 2 the comparison is left out with a note, not refused.
    in.height = 210;
    const Result tall = design(in);
    QVERIFY(!tall.tableHead);
    QVERIFY(!tall.toJson().contains(QStringLiteral("tableHead")));
    QVERIFY(!tall.steps[1].notes.isEmpty());
}

QTEST_GUILESS_MAIN(TestBoosterDesign)
#include "tst_boosterdesign.moc"
