/*
 * Builds a small SQLite catalogue of two pumps at three flows each, then runs SQL on it through
 * Dataset and checks which row is current, when the end mark is set and how fields read. The
 * catalogue is written once, before the tests, and they share one open connection to it. Each test
 * makes its own Dataset, so cursor state does not pass from one to the next. A last group of cases
 * checks that failures arrive as PlatformError, either on opening or on reading a field.
 */
#include "catalogueconnection.h"
#include "dataset.h"
#include "platformerror.h"
#include "testcatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A table name cannot be bound to a question mark, so arg() puts it into the SQL text; the flow
// rows are in the table with _Out added.
const QString kTable = QStringLiteral("T_Pump09_1");
}

// The cursor the selection's scans rely on, over a real catalogue file.
class TstDataset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openStandsOnFirstRow();
    void nextOnLastRowSetsEofAndKeepsRow();
    void emptyResult();
    void locate();
    void fieldsByNameWithoutCase();
    void errors_data();
    void errors();

private:
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the connection goes before the temporary folder
    // that holds its file.
    CatalogueConnection m_connection;
};

// Qt Test runs this before the other slots and skips them if it fails. The second pump has only an
// id, a group and a model, which gives the tests empty columns to read.
void TstDataset::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("cursor.sqlite"));
    TestCatalogue::addSeries(file, kTable,
                             {{1, 1, QStringLiteral("P-1"), QStringLiteral("DN40"), QStringLiteral("DN32"), 3, 1.1, 2.6},
                              {2, 1, QStringLiteral("P-2"), {}, {}, {}, {}, {}}},
                             {{1, 2, 30, 3, 1}, {1, 4, 25, 1, 1}, {1, 8, 12, 4, 1},
                              {2, 2, 45, 3, 1}, {2, 4, 38, 1, 1}, {2, 8, 20, 4, 1}});
    m_connection.open(file);
}

void TstDataset::openStandsOnFirstRow()
{
    Dataset q(QStringLiteral("ADOQuery1"), m_connection);
    q.setSql(QStringLiteral("Select * From %1_Out Where(WaterOut=?) Order by IdPump").arg(kTable));
    // Flow 4 matches one row of each pump, with PSI 25 and 38; ordering by IdPump puts 25 first.
    q.open({4.0});
    QVERIFY(q.isOpen());
    QVERIFY(!q.eof());
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldAsInteger(QStringLiteral("IdPump")), 1);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("PSI")), 25.0);

    // Re-opening with other values starts again on the first row.
    q.next();
    q.open({8.0});
    QCOMPARE(q.currentRow(), 0);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("PSI")), 12.0);
}

void TstDataset::nextOnLastRowSetsEofAndKeepsRow()
{
    Dataset q(QStringLiteral("Q_MaxMin"), m_connection);
    q.setSql(QStringLiteral("Select * From %1_Out Where(IdPump=?) Order by WaterOut").arg(kTable));
    q.open({2});
    QList<double> seen;
    // The loop ends only because next() on the last row sets the end mark; without that it would
    // append 8 for ever.
    while (!q.eof()) {
        seen.append(q.fieldAsFloat(QStringLiteral("WaterOut")));
        q.next();
    }
    QCOMPARE(seen, (QList<double>{2, 4, 8}));
    // The end mark is set, and the last row is still the one read.
    QVERIFY(q.eof());
    QCOMPARE(q.fieldAsFloat(QStringLiteral("WaterOut")), 8.0);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("PSI")), 20.0);
    // A further step past the end must change nothing either.
    q.next();
    QCOMPARE(q.fieldAsFloat(QStringLiteral("WaterOut")), 8.0);

    q.first();
    QVERIFY(!q.eof());
    QCOMPARE(q.fieldAsFloat(QStringLiteral("WaterOut")), 2.0);
}

void TstDataset::emptyResult()
{
    Dataset q(QStringLiteral("ADOQuery2"), m_connection);
    q.setSql(QStringLiteral("Select * From %1 Where(IdPump=?);").arg(kTable));
    q.open({99});
    QVERIFY(q.isEmpty());
    // The end mark is set straight after opening, so a loop on !eof() skips an empty result
    // without a separate test.
    QVERIFY(q.eof());
    QCOMPARE(q.recordCount(), 0);
    // With no current row there is nothing to read, even though the column exists.
    QVERIFY_THROWS_EXCEPTION(PlatformError, q.field(QStringLiteral("PumpModel")));
}

void TstDataset::locate()
{
    Dataset q(QStringLiteral("ADOQuery1"), m_connection);
    q.setSql(QStringLiteral("Select * From %1_Out Order by IdPump, WaterOut").arg(kTable));
    q.open();
    q.next();
    // PSI 20 is in the last of the six rows. Landing there must leave the end mark clear, unlike
    // stepping past it.
    QVERIFY(q.locate(QStringLiteral("PSI"), 20.0));
    QCOMPARE(q.fieldAsInteger(QStringLiteral("IdPump")), 2);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("WaterOut")), 8.0);
    QVERIFY(!q.eof());

    // The first match in the result's order wins: both pumps have class 4.
    QVERIFY(q.locate(QStringLiteral("ok"), 4));
    QCOMPARE(q.fieldAsInteger(QStringLiteral("IdPump")), 1);

    // No match: false, and the current row stays.
    QVERIFY(!q.locate(QStringLiteral("PSI"), 26.0));
    QCOMPARE(q.fieldAsInteger(QStringLiteral("IdPump")), 1);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("WaterOut")), 8.0);
}

void TstDataset::fieldsByNameWithoutCase()
{
    Dataset q(QStringLiteral("ADOQuery1"), m_connection);
    q.setSql(QStringLiteral("SELECT Ok As Ok1, Psi As PSI1 FROM %1_Out WHERE (IdPump = ?) Order by WaterOut")
                 .arg(kTable));
    q.open({1});
    // Pump 1's first row by WaterOut is flow 2, with Ok 3 and PSI 30.
    QCOMPARE(q.fieldAsInteger(QStringLiteral("OK1")), 3);
    QCOMPARE(q.fieldAsInteger(QStringLiteral("ok1")), 3);
    QCOMPARE(q.fieldAsFloat(QStringLiteral("psi1")), 30.0);
    QVERIFY(q.hasField(QStringLiteral("pSi1")));

    Dataset pump(QStringLiteral("ADOQuery2"), m_connection);
    pump.setSql(QStringLiteral("Select * From %1 Where(IdPump=?);").arg(kTable));
    pump.open({1});
    QCOMPARE(pump.fieldAsText(QStringLiteral("pumpmodel")), QStringLiteral("P-1"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("HP")), QStringLiteral("1.1"));
    QCOMPARE(pump.fieldAsText(QStringLiteral("parvaneh")), QStringLiteral("3"));
    pump.open({2});
    // An empty column reads as empty text, whereas the errors test expects a PlatformError when
    // the same value is read as a number.
    QCOMPARE(pump.fieldAsText(QStringLiteral("M_In")), QString());
}

// An empty field name marks a statement that must already fail in open(); the other rows open
// normally and fail when the named field is read as a number.
void TstDataset::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");

    QTest::newRow("missing column") << QStringLiteral("Select * From %1_Out") << QStringLiteral("Flow");
    QTest::newRow("missing table") << QStringLiteral("Select * From %1_Gone") << QString();
    QTest::newRow("bad statement") << QStringLiteral("Select * Fro %1_Out") << QString();
    QTest::newRow("null as number") << QStringLiteral("Select M_In From %1 Where IdPump = 2")
                                    << QStringLiteral("M_In");
    QTest::newRow("NaN text as number") << QStringLiteral("Select 'NaN' As HP From %1") << QStringLiteral("HP");
    // The literal is beyond the range of a double, so SQLite yields infinity: a numeric value, yet
    // one that must be refused.
    QTest::newRow("infinity as number") << QStringLiteral("Select 9e999 As HP From %1") << QStringLiteral("HP");
}

void TstDataset::errors()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    Dataset q(QStringLiteral("ADOQuery1"), m_connection);
    q.setSql(sql.arg(kTable));
    if (field.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(PlatformError, q.open());
        // A failed open must not leave the dataset looking open.
        QVERIFY(!q.isOpen());
        return;
    }
    q.open();
    try {
        q.fieldAsFloat(field);
        QFAIL("no error");
    } catch (const PlatformError &e) {
        // The message has to name the field, so that the bad column can be found from the error
        // alone.
        QVERIFY2(e.message().contains(field), qPrintable(e.message()));
    }
}

// Returns what qExec returns, the number of failed tests, so 0 means that all passed.
int runDatasetTests(int argc, char **argv)
{
    TstDataset test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dataset.moc"
