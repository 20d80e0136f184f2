#include "catalogueconnection.h"
#include "operatingpoint.h"
#include "platformerror.h"
#include "pumpcurvereader.h"
#include "systemcurve.h"
#include "testcatalogue.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Opt = std::optional<double>;
const QString series = QStringLiteral("T_Pump02_01_1");

// Pump 1: H = 50 - Q from 0 to 40 m³/h, stored out of flow order, with a row
// that has no flow; pump 2 has rows of its own that must not mix in.
const QList<TestCatalogue::Pump> pumps = {{1, 1, QStringLiteral("P 1"), {}, {}, {}, 5.5},
                                          {2, 1, QStringLiteral("P 2"), {}, {}, {}, 7.5}};
const QList<TestCatalogue::Point> points = {{1, 20, 30, 1, 1}, {1, 0, 50, 4, 1}, {2, 10, 60, 1, 1},
                                            {1, 40, 10, 3, 1}, {1, 10, 40, 2, 1}, {1, 30, 20, 1, 1}};

// The optional columns as a supplier might add them; names in any case.
QStringList optionalColumns()
{
    return {QStringLiteral("ALTER TABLE %1_Out ADD COLUMN Eta REAL").arg(series),
            QStringLiteral("ALTER TABLE %1_Out ADD COLUMN p2 REAL").arg(series),
            QStringLiteral("ALTER TABLE %1_Out ADD COLUMN NPSHR REAL").arg(series),
            QStringLiteral("ALTER TABLE %1 ADD COLUMN QBep REAL").arg(series),
            QStringLiteral("UPDATE %1_Out SET Eta = WaterOut * 2, p2 = 2 + WaterOut / 10, NPSHR = 1 + WaterOut / 20")
                .arg(series),
            QStringLiteral("UPDATE %1 SET QBep = 30").arg(series)};
}

} // namespace

class TstPumpCurveReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void withoutOptionalColumns();
    void withOptionalColumns();
    void emptyOptionalValues();
    void badValues_data();
    void badValues();
    void leftOutValues_data();
    void leftOutValues();

private:
    PumpCurveRecord read(qint64 idPump, const QString &table = series);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TstPumpCurveReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("catalogue.db"));
    TestCatalogue::addSeries(m_file, series, pumps,
                             points + QList<TestCatalogue::Point>{{1, 0, 99, 1, 1}});
    // The last row lost its flow: it belongs to no curve.
    TestCatalogue::exec(m_file, {QStringLiteral("UPDATE %1_Out SET WaterOut = NULL WHERE PSI = 99").arg(series)});
}

PumpCurveRecord TstPumpCurveReader::read(qint64 idPump, const QString &table)
{
    CatalogueConnection connection;
    connection.open(m_file);
    return PumpCurveReader::read(connection, table, idPump);
}

void TstPumpCurveReader::withoutOptionalColumns()
{
    PumpCurveRecord r;
    QVERIFY_THROWS_NO_EXCEPTION(r = read(1));
    QCOMPARE(r.idPump, 1);
    QVERIFY(!r.hasEta && !r.hasP2 && !r.hasNpshr);
    QCOMPARE(r.curve.points().size(), size_t(5));
    QCOMPARE(r.curve.firstFlow(), Opt(0));
    QCOMPARE(r.curve.lastFlow(), Opt(40));
    QCOMPARE(r.curve.headAt(25), Opt(25));
    QCOMPARE(r.curve.etaAt(25), Opt());
    QCOMPARE(r.rating.ratedPower, Opt(5.5));
    QCOMPARE(r.rating.bestEfficiencyFlow, Opt());   // no QBep column

    const std::optional<OperatingPoint> op = OperatingPoint::solve(r.curve, SystemCurve(10, 4), r.rating);
    QVERIFY(op);
    QCOMPARE(op->flow, 25.0);
    QCOMPARE(op->head, 25.0);
    QVERIFY(!op->eta && !op->shaftPower && !op->motorLoad && !op->npshr);
    QVERIFY(!op->percentOfBestEfficiencyFlow && !op->inPreferredRegion);

    QVERIFY_THROWS_NO_EXCEPTION(r = read(2));
    QCOMPARE(r.curve.points().size(), size_t(1));
}

void TstPumpCurveReader::withOptionalColumns()
{
    TestCatalogue::exec(m_file, optionalColumns());
    PumpCurveRecord r;
    QVERIFY_THROWS_NO_EXCEPTION(r = read(1));
    QVERIFY(r.hasEta && r.hasP2 && r.hasNpshr);
    QCOMPARE(r.rating.bestEfficiencyFlow, Opt(30));
    QCOMPARE(r.curve.etaAt(20), Opt(40));
    QCOMPARE(r.curve.p2At(20), Opt(4));
    QCOMPARE(r.curve.npshrAt(20), Opt(2));

    const std::optional<OperatingPoint> op = OperatingPoint::solve(r.curve, SystemCurve(10, 4), r.rating);
    QVERIFY(op);
    QCOMPARE(op->flow, 25.0);
    QCOMPARE(op->eta, Opt(50));
    QCOMPARE(op->shaftPower, Opt(4.5));
    QVERIFY(qFuzzyCompare(*op->motorLoad, 450 / 5.5));
    QCOMPARE(op->npshr, Opt(2.25));
    QVERIFY(qFuzzyCompare(*op->percentOfBestEfficiencyFlow, 2500.0 / 30));
    QCOMPARE(op->inPreferredRegion, std::optional<bool>(true));
}

// An empty value is absent at its row: nothing is read off a line to it. So
// is an empty HP or QBep, written as NULL or as blanks.
void TstPumpCurveReader::emptyOptionalValues()
{
    TestCatalogue::exec(m_file, optionalColumns()
                                    + QStringList{QStringLiteral("UPDATE %1_Out SET Eta = NULL, p2 = '  ' "
                                                                 "WHERE IdPump = 1 AND WaterOut = 30")
                                                      .arg(series),
                                                  QStringLiteral("UPDATE %1 SET HP = NULL, QBep = ''").arg(series)});
    PumpCurveRecord r;
    QVERIFY_THROWS_NO_EXCEPTION(r = read(1));
    QCOMPARE(r.curve.etaAt(20), Opt(40));
    QCOMPARE(r.curve.etaAt(25), Opt());
    QCOMPARE(r.curve.etaAt(30), Opt());
    QCOMPARE(r.curve.p2At(35), Opt());
    QCOMPARE(r.curve.npshrAt(30), Opt(2.5));
    QCOMPARE(r.rating.ratedPower, Opt());
    QCOMPARE(r.rating.bestEfficiencyFlow, Opt());
}

void TstPumpCurveReader::badValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("named");   // what the message must name
    const QString flows = series + QStringLiteral("_Out");
    const QString where = QStringLiteral(" WHERE IdPump = 1 AND WaterOut = 30");
    QTest::newRow("negative head") << QStringLiteral("UPDATE %1 SET PSI = -1").arg(flows) + where
                                   << QStringList{flows, "IdPump 1", "'PSI'", "WaterOut 30"};
    QTest::newRow("empty head") << QStringLiteral("UPDATE %1 SET PSI = NULL").arg(flows) + where
                                << QStringList{flows, "IdPump 1", "'PSI'"};
    QTest::newRow("text for a flow") << QStringLiteral("UPDATE %1 SET WaterOut = 'thirty'").arg(flows) + where
                                     << QStringList{flows, "IdPump 1", "'WaterOut'", "thirty"};
    QTest::newRow("two rows at one flow")
        << QStringLiteral("INSERT INTO %1 (IdPump, WaterOut, PSI, Ok, Cate) VALUES (1, 30, 21, 1, 1)").arg(flows)
        << QStringList{flows, "IdPump 1", "WaterOut 30"};
    QTest::newRow("no such pump") << QStringLiteral("DELETE FROM %1 WHERE IdPump = 1").arg(series)
                                  << QStringList{series, "IdPump 1"};
}

void TstPumpCurveReader::badValues()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, named);
    TestCatalogue::exec(m_file, optionalColumns() + QStringList{statement});
    try {
        read(1);
        QFAIL("read the curve");
    } catch (const PlatformError &e) {
        for (const QString &part : named)
            QVERIFY2(e.message().contains(part), qPrintable(e.message() + QStringLiteral(" lacks ") + part));
    }
    // The other pump's curve is still read.
    PumpCurveRecord other;
    QVERIFY_THROWS_NO_EXCEPTION(other = read(2));
    QCOMPARE(other.curve.headAt(10), Opt(60));
}

// A value of an optional column that the catalogue checker lists as a
// problem is left out of the curve, with a warning in the checker's words
// naming the table, the pump and the row; the rest of the curve is read.
// Eta = 0 at 30 m³/h once gave 27.6 % at an operating point between 20 and
// 30 by interpolating to it.
void TstPumpCurveReader::leftOutValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("warning");
    const QString flows = series + QStringLiteral("_Out");
    const QString where = QStringLiteral(" WHERE IdPump = 1 AND WaterOut = 30");
    const QString row = flows + QStringLiteral(", IdPump 1, WaterOut 30: ");
    const QString pump = series + QStringLiteral(", IdPump 1: ");
    QTest::newRow("Eta 0 at a flow above 0") << QStringLiteral("UPDATE %1 SET Eta = 0").arg(flows) + where
                                             << row + "Eta 0 at a flow above 0";
    QTest::newRow("Eta above 100") << QStringLiteral("UPDATE %1 SET Eta = 120").arg(flows) + where
                                   << row + "Eta 120 is above 100";
    QTest::newRow("infinite power") << QStringLiteral("UPDATE %1 SET p2 = 9e999").arg(flows) + where
                                    << row + "P2 'inf' is not a finite number";
    QTest::newRow("text for power") << QStringLiteral("UPDATE %1 SET p2 = '4 kW'").arg(flows) + where
                                    << row + "P2 '4 kW' is not a number";
    QTest::newRow("negative NPSHr") << QStringLiteral("UPDATE %1 SET NPSHR = -0.5").arg(flows) + where
                                    << row + "NPSHr -0.5 is below zero";
    QTest::newRow("negative HP") << QStringLiteral("UPDATE %1 SET HP = -3 WHERE IdPump = 1").arg(series)
                                 << pump + "HP '-3' is not a number above zero";
    QTest::newRow("text for QBep") << QStringLiteral("UPDATE %1 SET QBep = 'n/a' WHERE IdPump = 1").arg(series)
                                   << pump + "QBep 'n/a' is not a number above zero";
}

void TstPumpCurveReader::leftOutValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, warning);
    TestCatalogue::exec(m_file, optionalColumns() + QStringList{statement});
    PumpCurveRecord r;
    QVERIFY_THROWS_NO_EXCEPTION(r = read(1));
    QCOMPARE(r.warnings, QStringList{warning + QStringLiteral("; the value is left out")});
    QCOMPARE(r.curve.headAt(30), Opt(20));
    QCOMPARE(r.curve.points().size(), size_t(5));
    const bool rowValue = warning.contains(QStringLiteral("WaterOut 30"));
    const auto absentAt30 = [&](const Opt &value) { return !rowValue || !value; };
    if (warning.contains(QStringLiteral("Eta"))) {
        QVERIFY(absentAt30(r.curve.etaAt(30)) && absentAt30(r.curve.etaAt(25)));
        // The operating point through (10, 4) is at 25 m³/h: no efficiency
        // is made up there.
        const std::optional<OperatingPoint> op = OperatingPoint::solve(r.curve, SystemCurve(10, 4), r.rating);
        QCOMPARE(op->flow, 25.0);
        QCOMPARE(op->eta, Opt());
    }
    if (warning.contains(QStringLiteral("P2")))
        QCOMPARE(r.curve.p2At(30), Opt());
    if (warning.contains(QStringLiteral("NPSHr")))
        QCOMPARE(r.curve.npshrAt(30), Opt());
    if (warning.contains(QStringLiteral("HP")))
        QCOMPARE(r.rating.ratedPower, Opt());
    if (warning.contains(QStringLiteral("QBep")))
        QCOMPARE(r.rating.bestEfficiencyFlow, Opt());
    // The other values stay.
    QCOMPARE(r.curve.etaAt(20), Opt(40));
}

int runPumpCurveReaderTests(int argc, char **argv)
{
    TstPumpCurveReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pumpcurvereader.moc"
