#include "catalogueconnection.h"
#include "dataset.h"
#include "platformerror.h"
#include "statementbuilders.h"
#include "statements.h"
#include "testcatalogue.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kPaired = QStringLiteral("T_Pump07_2");
} // namespace

// The statements the program sends, against a small catalogue, and the rule
// that keeps a table name from changing what they do.
class TstStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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
