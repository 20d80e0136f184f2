#include "catalogueconnection.h"
#include "dataset.h"
#include "flowstatements.h"
#include "flowtable.h"
#include "platformerror.h"
#include "seriestables.h"
#include "tdatamodule1.h"
#include "testcatalogue.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

namespace {
const QString kFlows248 = QStringLiteral("T_Pump07_1");
const QString kPaired = QStringLiteral("T_Pump07_2");
const QString kRandom = QStringLiteral("T_Pump07_3");

using Values = QList<double>;
using Table = QList<Values>;

Table sqlRows(const CatalogueConnection &connection, const QString &sql, const QVariantList &values,
              const QStringList &columns)
{
    Dataset q(QStringLiteral("Q"), connection);
    q.setSql(sql);
    q.open(values);
    Table rows;
    for (q.first(); !q.eof(); q.next()) {
        Values row;
        for (const QString &c : columns) {
            // The distinct flows include the empty one, which no question reaches.
            if (q.field(c).isNull())
                break;
            row.append(q.fieldAsFloat(c));
        }
        if (row.size() == columns.size())
            rows.append(row);
    }
    return rows;
}

Table cursorRows(FlowTable::RowCursor c)
{
    Table rows;
    for (; !c.eof(); c.next()) {
        const FlowTable::Row &r = c.current();
        rows.append({double(r.idPump), r.waterOut, r.psi, double(r.ok), double(r.cate)});
    }
    return rows;
}

Table cursorRows(FlowTable::PairedCursor c)
{
    Table rows;
    for (; !c.eof(); c.next()) {
        const FlowTable::PairedRow &r = c.current();
        rows.append({double(r.idPump), r.psi1, double(r.ok1), r.psi2, double(r.ok2), double(r.cate)});
    }
    return rows;
}

const QStringList kRowColumns{"IdPump", "WaterOut", "PSI", "Ok", "Cate"};
const QStringList kPairedColumns{"IdPump", "PSI1", "OK1", "PSI2", "OK2"};

// The pressure column of rows in one of the layouts above.
Values pressures(const Table &rows, int column)
{
    Values p;
    for (const Values &r : rows)
        p.append(r.at(column));
    return p;
}

// Where walking with next() from the first row while the pressure is at most
// p stops, and whether it stepped past the last row.
std::pair<qsizetype, bool> walkAbove(const Values &psi, double p)
{
    if (psi.isEmpty())
        return {0, true};
    qsizetype i = 0;
    bool eof = false;
    while (!eof && psi.at(i) <= p) {
        if (i + 1 < psi.size())
            ++i;
        else
            eof = true;
    }
    return {i, eof};
}

// Pressures worth asking about: every one in the rows, just beside each, and
// beyond both ends.
Values probePressures(const Values &psi)
{
    Values probes{-1e9, 1e9};
    for (const double p : psi)
        probes << p << p - 0.25 << p + 0.25;
    return probes;
}

} // namespace

// The flow table held in memory answers each question of the selection with
// the rows SQLite gives for the same question written as SQL.
class TstFlowTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flowsAscendingAndRange();
    void rowsAtOneFlowByIdPump();
    void pairedRows();
    void pressureRanges();
    void seekAndLocate();
    void agreesWithSql_data();
    void agreesWithSql();
    void emptyValues_data();
    void emptyValues();
    void damagedValues_data();
    void damagedValues();
    void missingTable();
    void changedCatalogueIsReadAgain();

private:
    std::shared_ptr<const FlowTable> read(const QString &table) { return FlowTable::read(m_connection, table); }
    void compareWithSql(const QString &table);

    QTemporaryDir m_dir;
    QString m_file;
    CatalogueConnection m_connection;
};

void TstFlowTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("flowtable.sqlite"));
    // Flows 8, 2, 4 stored in that order, for pumps stored 2 before 1.
    TestCatalogue::addSeries(m_file, kFlows248, {{2, 1, QStringLiteral("B")}, {1, 1, QStringLiteral("A")}},
                             {{2, 8, 20, 4, 1}, {2, 2, 40, 3, 1}, {1, 8, 10, 4, 1},
                              {2, 4, 35, 1, 1}, {1, 4, 22, 1, 1}, {1, 2, 25, 3, 1}});
    // Flows 10 and 20: pump 2 lacks 20, pump 4 lacks 10; groups 1 (pumps 1, 2) and 2 (3, 4, 5).
    TestCatalogue::addSeries(m_file, kPaired,
                             {{1, 1, QStringLiteral("P1")}, {2, 1, QStringLiteral("P2")}, {3, 2, QStringLiteral("P3")},
                              {4, 2, QStringLiteral("P4")}, {5, 2, QStringLiteral("P5")}},
                             {{5, 20, 50, 1, 2}, {3, 20, 30, 2, 2}, {5, 10, 60, 2, 2}, {1, 20, 18, 3, 1},
                              {2, 10, 28, 1, 1}, {4, 20, 40, 1, 2}, {3, 10, 36, 1, 2}, {1, 10, 24, 2, 1},
                              {1, 30, 9, 4, 1}});
    // 60 pumps at up to 6 flows, stored in random order: pressures that rise
    // and fall with the id, repeat, and are missing at some flows; groups that
    // interleave; a row without a flow.
    QRandomGenerator random(20261216);
    QList<TestCatalogue::Pump> pumps;
    QList<TestCatalogue::Point> points;
    for (int id = 1; id <= 60; ++id) {
        const int cate = 1 + int(random.bounded(4));
        pumps.append({id, cate, QStringLiteral("R%1").arg(id)});
        for (const double flow : {0.0, 2.5, 5.0, 7.5, 10.0, 12.5}) {
            if (random.bounded(7) == 0)
                continue;
            points.append({id, flow, double(random.bounded(40)) / 2, 1 + int(random.bounded(4)), cate});
        }
    }
    std::shuffle(points.begin(), points.end(), std::mt19937(7));
    TestCatalogue::addSeries(m_file, kRandom, pumps, points);
    TestCatalogue::exec(m_file, {QStringLiteral("INSERT INTO %1_Out VALUES (61, NULL, 99, 1, 1)").arg(kRandom)});
    m_connection.open(m_file);
}

void TstFlowTable::flowsAscendingAndRange()
{
    const auto t = read(kFlows248);
    QCOMPARE(t->flows(), (std::vector<double>{2, 4, 8}));
    QVERIFY(t->hasFlow(4));
    QVERIFY(!t->hasFlow(3));
    QVERIFY(t->hasFlow(-0.0) == t->hasFlow(0.0));
}

void TstFlowTable::rowsAtOneFlowByIdPump()
{
    const Table rows = cursorRows(read(kFlows248)->rowsAt(8));
    QCOMPARE(rows, (Table{{1, 8, 10, 4, 1}, {2, 8, 20, 4, 1}}));
    QVERIFY(read(kFlows248)->rowsAt(3).isEmpty());
    QVERIFY(read(kFlows248)->rowsAt(3).eof());
    QVERIFY_THROWS_EXCEPTION(PlatformError, read(kFlows248)->rowsAt(3).current());
}

void TstFlowTable::pairedRows()
{
    const auto t = read(kPaired);
    QCOMPARE(cursorRows(t->paired(10, 20)), (Table{{1, 24, 2, 18, 3, 1}, {3, 36, 1, 30, 2, 2}, {5, 60, 2, 50, 1, 2}}));
    // The same flow on both sides pairs each row with itself.
    QCOMPARE(cursorRows(t->paired(20, 20)).size(), 4);
    QVERIFY(t->paired(10, 15).isEmpty());

    QCOMPARE(pressures(cursorRows(t->pairedOfGroup(10, 20, 2)), 0), (Values{3, 5}));
    QCOMPARE(pressures(cursorRows(t->pairedOfGroup(10, 20, 1)), 0), (Values{1}));
    QVERIFY(t->pairedOfGroup(10, 20, 3).isEmpty());
}

void TstFlowTable::pressureRanges()
{
    const auto t = read(kPaired);
    // Over both flows together: the lowest is pump 1 at 20, the highest pump 5 at 10.
    QCOMPARE(t->pressureRange(10, 20)->min, 18.0);
    QCOMPARE(t->pressureRange(10, 20)->max, 60.0);
    QCOMPARE(t->pressureRange(10)->min, 24.0);
    QCOMPARE(t->pressureRange(10)->max, 60.0);
    QCOMPARE(t->pressureRange(15, 10)->max, 60.0);
    QVERIFY(!t->pressureRange(15));
    QVERIFY(!t->pressureRange(15, 16));
}

void TstFlowTable::seekAndLocate()
{
    // Pressures at 10 by id: 24, 28, 36, 60 (pumps 1, 2, 3, 5).
    FlowTable::RowCursor c = read(kPaired)->rowsAt(10);
    QVERIFY(c.seekFirstAbove(30));
    QCOMPARE(c.current().idPump, 3);
    QVERIFY(!c.eof());
    c.next();
    QCOMPARE(c.current().idPump, 5);
    c.next();   // past the last row: it stays current
    QVERIFY(c.eof());
    QCOMPARE(c.current().idPump, 5);

    QVERIFY(!c.seekFirstAbove(60));
    QVERIFY(c.eof());
    QCOMPARE(c.current().idPump, 5);

    QVERIFY(c.locatePressure(28));
    QCOMPARE(c.current().idPump, 2);
    QVERIFY(!c.eof());
    QVERIFY(!c.locatePressure(29));
    QCOMPARE(c.current().idPump, 2);
}

void TstFlowTable::agreesWithSql_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("flows 2 4 8") << kFlows248;
    QTest::newRow("missing partners") << kPaired;
    QTest::newRow("random") << kRandom;
}

void TstFlowTable::agreesWithSql()
{
    QFETCH(QString, table);
    compareWithSql(table);
}

void TstFlowTable::compareWithSql(const QString &table)
{
    const auto t = read(table);
    const Table distinct = sqlRows(m_connection, FlowStatements::distinctFlows(table), {}, {"WaterOut"});
    const Values flows = pressures(distinct, 0);
    QCOMPARE(t->flows(), std::vector<double>(flows.begin(), flows.end()));
    const Table range = sqlRows(m_connection, FlowStatements::flowRange(table), {}, {"MinW", "MaxW"});
    QCOMPARE((Values{t->flows().front(), t->flows().back()}), range.at(0));

    Values asked = flows;
    asked << flows.front() - 1 << flows.back() + 1 << (flows.at(0) + flows.at(1)) / 2;
    for (const double q : asked) {
        const QString at = QStringLiteral("%1 at %2").arg(table).arg(q);
        QCOMPARE(t->hasFlow(q), !sqlRows(m_connection, FlowStatements::catalogueFlowTest(table), {q}, {"IdPump"}).isEmpty());
        const Table rows = sqlRows(m_connection, FlowStatements::rowsAtUpperFlow(table), {q}, kRowColumns);
        QVERIFY2(cursorRows(t->rowsAt(q)) == rows, qPrintable(at));
        if (rows.isEmpty()) {
            QVERIFY(!t->pressureRange(q));
        } else {
            const Table r = sqlRows(m_connection, FlowStatements::pressureRangeAtFlow(table), {q}, {"MinW", "MaxW"});
            QCOMPARE((Values{t->pressureRange(q)->min, t->pressureRange(q)->max}), r.at(0));
        }
        // Seek and locate against walking the SQL rows.
        const Values psi = pressures(rows, 2);
        for (const double p : probePressures(psi)) {
            FlowTable::RowCursor c = t->rowsAt(q);
            const bool found = c.seekFirstAbove(p);
            const auto [stop, eof] = walkAbove(psi, p);
            if (!psi.isEmpty()) {
                QVERIFY2(found == !eof && c.eof() == eof, qPrintable(at));
                QCOMPARE(c.current().idPump, qint64(rows.at(stop).at(0)));
            }
            FlowTable::RowCursor l = t->rowsAt(q);
            const qsizetype equal = psi.indexOf(p);
            QCOMPARE(l.locatePressure(p), equal >= 0);
            if (equal >= 0)
                QCOMPARE(l.current().idPump, qint64(rows.at(equal).at(0)));
        }

        for (const double qr : asked) {
            const QString pair = QStringLiteral("%1 and %2").arg(at).arg(qr);
            const Table paired = sqlRows(m_connection, FlowStatements::pairedRows(table), {q, qr}, kPairedColumns);
            Table ours = cursorRows(t->paired(q, qr));
            for (Values &r : ours)
                r.removeLast();   // the group, which the statement leaves out
            QVERIFY2(ours == paired, qPrintable(pair));
            if (!paired.isEmpty()) {
                const Table both =
                    sqlRows(m_connection, FlowStatements::pressureRangeAtTwoFlows(table), {q, qr}, {"MinW", "MaxW"});
                QCOMPARE((Values{t->pressureRange(q, qr)->min, t->pressureRange(q, qr)->max}), both.at(0));
            }
            const Values psi1 = pressures(paired, 1);
            for (const double p : probePressures(psi1)) {
                FlowTable::PairedCursor c = t->paired(q, qr);
                const auto [stop, eof] = walkAbove(psi1, p);
                QCOMPARE(c.seekFirstAbove(p), !psi1.isEmpty() && !eof);
                if (!psi1.isEmpty())
                    QCOMPARE(c.current().idPump, qint64(paired.at(stop).at(0)));
            }
            for (int cate = 0; cate <= 5; ++cate) {
                const Table group = sqlRows(m_connection, FlowStatements::pairedRowsOfGroup(table), {q, qr, cate},
                                            QStringList(kPairedColumns) << "Cate");
                QVERIFY2(cursorRows(t->pairedOfGroup(q, qr, cate)) == group, qPrintable(pair));
            }
        }
    }
}

void TstFlowTable::emptyValues_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    QTest::newRow("IdPump") << "IdPump = NULL WHERE IdPump = 2" << "'IdPump' holds no whole number";
    QTest::newRow("PSI") << "PSI = NULL WHERE IdPump = 2 AND WaterOut = 4" << "'PSI' holds no number in the row of IdPump 2 at WaterOut 4";
    QTest::newRow("PSI as text") << "PSI = 'high' WHERE IdPump = 1" << "'PSI' holds no number";
    QTest::newRow("Ok") << "Ok = NULL WHERE IdPump = 1 AND WaterOut = 8" << "'Ok' holds no whole number";
    QTest::newRow("Cate") << "Cate = NULL WHERE IdPump = 1" << "'Cate' holds no whole number";
    QTest::newRow("Cate too large") << "Cate = 4294967296 WHERE IdPump = 1" << "'Cate' holds no whole number";
}

// An empty number anywhere in the flow table stops the read, naming the
// table, the column and the row; a row without a flow is left out.
void TstFlowTable::emptyValues()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    const QString file = m_dir.filePath(QStringLiteral("empty-%1.sqlite").arg(QTest::currentDataTag()));
    QFile::copy(m_file, file);
    TestCatalogue::exec(file, {QStringLiteral("UPDATE %1_Out SET %2").arg(kFlows248, change)});
    CatalogueConnection connection;
    connection.open(file);
    try {
        FlowTable::read(connection, kFlows248);
        QFAIL("read");
    } catch (const PlatformError &e) {
        QVERIFY2(e.message().startsWith(kFlows248 + QStringLiteral("_Out: Field ")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
}

void TstFlowTable::damagedValues_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("says");
    for (const TestCatalogue::FlowTableDamage &d : TestCatalogue::flowTableDamages())
        QTest::newRow(d.name) << d.change << d.readSays;
}

// A value the selection cannot use stops the read with the table, column and
// pump named; a NaN flow used to keep the grouping by flow from ever moving
// on. The data module passes the error on and keeps nothing.
void TstFlowTable::damagedValues()
{
    QFETCH(QStringList, change);
    QFETCH(QString, says);
    const QString file = m_dir.filePath(QStringLiteral("damaged.sqlite"));
    QFile::remove(file);
    TestCatalogue::addSeries(file, kPaired, {{1, 1, QStringLiteral("P1")}, {2, 1, QStringLiteral("P2")}},
                             {{1, 10, 24, 2, 1}, {1, 20, 18, 3, 1}, {2, 10, 28, 1, 1}, {2, 20, 20, 1, 1}});
    for (const QString &statement : change)
        TestCatalogue::exec(file, {statement.arg(kPaired)});
    TDataModule1 dm;
    dm.openCatalogue(QString(), file);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            dm.flowTable(kPaired);
            QFAIL("read");
        } catch (const PlatformError &e) {
            QVERIFY2(e.message().startsWith(kPaired + QStringLiteral("_Out: ")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
    }
}

void TstFlowTable::missingTable()
{
    try {
        read(QStringLiteral("T_Pump09_9"));
        QFAIL("read");
    } catch (const PlatformError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("no such table: T_Pump09_9_Out")), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(PlatformError, read(QStringLiteral("T_Pump09_9 --")));
}

// The data module reads a series once and keeps it; a change that another
// program makes to the catalogue is seen by the next question.
void TstFlowTable::changedCatalogueIsReadAgain()
{
    const QString file = m_dir.filePath(QStringLiteral("changed.sqlite"));
    QFile::copy(m_file, file);
    TDataModule1 dm;
    dm.openCatalogue(QString(), file);
    const auto before = dm.flowTable(kFlows248);
    QCOMPARE(dm.flowTable(kFlows248), before);
    QCOMPARE(before->flows(), (std::vector<double>{2, 4, 8}));

    TestCatalogue::exec(file, {QStringLiteral("INSERT INTO %1_Out VALUES (1, 16, 5, 4, 1)").arg(kFlows248)});
    QCOMPARE(dm.flowTable(kFlows248)->flows(), (std::vector<double>{2, 4, 8, 16}));
    // What a caller still holds stays as it was read.
    QCOMPARE(before->flows(), (std::vector<double>{2, 4, 8}));

    // Opening the catalogue again starts afresh.
    dm.openCatalogue(QString(), m_file);
    QCOMPARE(dm.flowTable(kFlows248)->flows(), (std::vector<double>{2, 4, 8}));
}

int runFlowTableTests(int argc, char **argv)
{
    TstFlowTable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_flowtable.moc"
