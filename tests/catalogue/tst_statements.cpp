#include "catalogueconnection.h"
#include "dataset.h"
#include "platformerror.h"
#include "statementbuilders.h"
#include "statements.h"
#include "testcatalogue.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kFlows248 = QStringLiteral("T_Pump07_1");
const QString kPaired = QStringLiteral("T_Pump07_2");

QList<double> column(Dataset &q, const QString &name)
{
    QList<double> values;
    for (q.first(); !q.eof(); q.next())
        values.append(q.fieldAsFloat(name));
    return values;
}

QList<double> column(Dataset &&q, const QString &name)
{
    return column(q, name);
}
} // namespace

// The statements of the selection run against small catalogues whose rows
// are stored out of order, so that an order the answer relies on must come
// from the statement.
class TstStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void distinctFlowsAscendingAndRange();
    void flowTests();
    void rowsAtOneFlowByIdPump();
    void pairedRows();
    void pairedRowsOfGroup();
    void pressureRanges();
    void pumpLookups();
    void tableNames_data();
    void tableNames();
    void everyBuilderRefusesABadName();

private:
    Dataset run(const QString &sql, const QVariantList &values = {})
    {
        Dataset q(QStringLiteral("Q"), m_connection);
        q.setSql(sql);
        q.open(values);
        return q;
    }

    QTemporaryDir m_dir;
    CatalogueConnection m_connection;
};

void TstStatements::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("statements.sqlite"));
    // Flows 8, 2, 4 stored in that order, for pumps stored 2 before 1.
    TestCatalogue::addSeries(file, kFlows248,
                             {{2, 1, QStringLiteral("B")}, {1, 1, QStringLiteral("A")}},
                             {{2, 8, 20, 4, 1}, {2, 2, 40, 3, 1}, {1, 8, 10, 4, 1},
                              {2, 4, 35, 1, 1}, {1, 4, 22, 1, 1}, {1, 2, 25, 3, 1}});
    // Flows 10 and 20: pump 2 lacks 20, pump 4 lacks 10; groups 1 (pumps 1, 2) and 2 (3, 4, 5).
    TestCatalogue::addSeries(
        file, kPaired,
        {{1, 1, QStringLiteral("P1"), QStringLiteral("Rp 1¼″"), QStringLiteral("Rp 1″"), QStringLiteral("2×Ø127"), 0.75, 1.9},
         {2, 1, QStringLiteral("P2")},
         {3, 2, QStringLiteral("P3")},
         {4, 2, QStringLiteral("P4")},
         {5, 2, QStringLiteral("P5")}},
        {{5, 20, 50, 1, 2}, {3, 20, 30, 2, 2}, {5, 10, 60, 2, 2}, {1, 20, 18, 3, 1}, {2, 10, 28, 1, 1},
         {4, 20, 40, 1, 2}, {3, 10, 36, 1, 2}, {1, 10, 24, 2, 1}, {1, 30, 9, 4, 1}});
    m_connection.open(file);
}

void TstStatements::distinctFlowsAscendingAndRange()
{
    Dataset flows = run(Statements::distinctFlows(kFlows248));
    QCOMPARE(column(flows, QStringLiteral("WaterOut")), (QList<double>{2, 4, 8}));

    Dataset range = run(Statements::flowRange(kFlows248));
    QCOMPARE(range.recordCount(), 1);
    QCOMPARE(range.fieldAsFloat(QStringLiteral("MinW")), 2.0);
    QCOMPARE(range.fieldAsFloat(QStringLiteral("MaxW")), 8.0);
}

void TstStatements::flowTests()
{
    for (auto build : {&Statements::rowsAtFlow, &Statements::catalogueFlowTest}) {
        QVERIFY(!run(build(kFlows248), {4.0}).isEmpty());
        QVERIFY(run(build(kFlows248), {3.0}).isEmpty());
    }
}

void TstStatements::rowsAtOneFlowByIdPump()
{
    for (auto build : {&Statements::rowsAtUpperFlow, &Statements::rowsAtExactFlow}) {
        Dataset q = run(build(kFlows248), {8.0});
        QCOMPARE(column(q, QStringLiteral("IdPump")), (QList<double>{1, 2}));
        QCOMPARE(column(q, QStringLiteral("PSI")), (QList<double>{10, 20}));
        q.first();
        QCOMPARE(q.fieldAsInteger(QStringLiteral("Ok")), 4);
    }
}

void TstStatements::pairedRows()
{
    Dataset q = run(Statements::pairedRows(kPaired), {10.0, 20.0});
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(column(q, QStringLiteral("IdPump")), (QList<double>{1, 3, 5}));
    QCOMPARE(column(q, QStringLiteral("PSI1")), (QList<double>{24, 36, 60}));
    QCOMPARE(column(q, QStringLiteral("PSI2")), (QList<double>{18, 30, 50}));
    QCOMPARE(column(q, QStringLiteral("OK1")), (QList<double>{2, 1, 2}));
    QCOMPARE(column(q, QStringLiteral("OK2")), (QList<double>{3, 2, 1}));
    QCOMPARE(column(q, QStringLiteral("WaterOut1")), (QList<double>{10, 10, 10}));
    QCOMPARE(column(q, QStringLiteral("WaterOut2")), (QList<double>{20, 20, 20}));

    // The same flow on both sides pairs each row with itself.
    QCOMPARE(run(Statements::pairedRows(kPaired), {20.0, 20.0}).recordCount(), 4);
    QVERIFY(run(Statements::pairedRows(kPaired), {10.0, 15.0}).isEmpty());
}

void TstStatements::pairedRowsOfGroup()
{
    Dataset q = run(Statements::pairedRowsOfGroup(kPaired), {10.0, 20.0, 2});
    QCOMPARE(column(q, QStringLiteral("IdPump")), (QList<double>{3, 5}));
    QCOMPARE(column(q, QStringLiteral("Cate")), (QList<double>{2, 2}));
    QCOMPARE(column(q, QStringLiteral("ok1")), (QList<double>{1, 2}));
    QCOMPARE(column(q, QStringLiteral("Ok2")), (QList<double>{2, 1}));

    QCOMPARE(column(run(Statements::pairedRowsOfGroup(kPaired), {10.0, 20.0, 1}), QStringLiteral("IdPump")),
             (QList<double>{1}));
    QVERIFY(run(Statements::pairedRowsOfGroup(kPaired), {10.0, 20.0, 3}).isEmpty());
}

void TstStatements::pressureRanges()
{
    // Over both flows together: the lowest is pump 1 at 20, the highest pump 5 at 10.
    Dataset both = run(Statements::pressureRangeAtTwoFlows(kPaired), {10.0, 20.0});
    QCOMPARE(both.fieldAsFloat(QStringLiteral("MinW")), 18.0);
    QCOMPARE(both.fieldAsFloat(QStringLiteral("MaxW")), 60.0);

    Dataset one = run(Statements::pressureRangeAtFlow(kPaired), {10.0});
    QCOMPARE(one.fieldAsFloat(QStringLiteral("MinW")), 24.0);
    QCOMPARE(one.fieldAsFloat(QStringLiteral("MaxW")), 60.0);
}

void TstStatements::pumpLookups()
{
    Dataset pump = run(Statements::pumpRow(kPaired), {1});
    QCOMPARE(pump.recordCount(), 1);
    QCOMPARE(pump.fieldAsText(QStringLiteral("PumpModel")), QStringLiteral("P1"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("M_In")), QStringLiteral("Rp 1¼″"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("Parvaneh")), QStringLiteral("2×Ø127"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("HP")), QStringLiteral("0.75"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("A")), QStringLiteral("1.9"));

    QVERIFY(run(Statements::pumpRow(kPaired), {6}).isEmpty());

    QCOMPARE(run(Statements::pumpGroup(kPaired), {4}).fieldAsInteger(QStringLiteral("Cate")), 2);
    QVERIFY(run(Statements::pumpGroup(kPaired), {6}).isEmpty());
}

void TstStatements::tableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    QTest::newRow("series") << QStringLiteral("T_Pump01_02_01_03_5") << true;
    QTest::newRow("deep series") << QStringLiteral("T_Pump01_02_02_01_01_1") << true;
    QTest::newRow("inner category") << QStringLiteral("T_Pump01_02") << true;
    QTest::newRow("injection") << QStringLiteral("T_Pump01; DROP TABLE x") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("lower case") << QStringLiteral("t_pump01") << false;
    QTest::newRow("no digits") << QStringLiteral("T_Pump") << false;
    QTest::newRow("letters") << QStringLiteral("T_Pump01_0A") << false;
    QTest::newRow("trailing blank") << QStringLiteral("T_Pump01 ") << false;
    QTest::newRow("trailing newline") << QStringLiteral("T_Pump01\n") << false;
    QTest::newRow("quoted") << QStringLiteral("\"T_Pump01\"") << false;
    QTest::newRow("comment") << QStringLiteral("T_Pump01--") << false;
    QTest::newRow("persian digits") << QStringLiteral("T_Pump۰۱") << false;
}

void TstStatements::tableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(Statements::isValidTableName(name), valid);
    if (valid) {
        QCOMPARE(Statements::checkedTableName(name), name);
        QCOMPARE(Statements::flowTable(name), name + QStringLiteral("_Out"));
        QCOMPARE(Statements::flowTableAlias(name), name + QStringLiteral("_Out_1"));
    } else {
        QVERIFY_THROWS_EXCEPTION(PlatformError, Statements::checkedTableName(name));
    }
}

void TstStatements::everyBuilderRefusesABadName()
{
    const QString bad = QStringLiteral("T_Pump01; DROP TABLE x");
    for (const StatementBuilder &b : statementBuilders()) {
        try {
            b.build(bad);
            QFAIL(qPrintable(QStringLiteral("%1 accepted the name").arg(QLatin1String(b.name))));
        } catch (const PlatformError &e) {
            QVERIFY2(e.message().contains(bad), b.name);
        }
    }
}

int runStatementTests(int argc, char **argv)
{
    TstStatements test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statements.moc"
