/*
 * Tests the catalogue checker on SQLite files that are damaged on purpose. One sound catalogue is
 * written at the start and must stay unchanged, because the damage tests each copy it, run SQL
 * against the copy and compare what the checker reports. check gives the findings alone, while
 * review gives findings and warnings apart. The SQL is written with %1 for the series and filled
 * in just before it runs, and the data functions name the one report each change should cause.
 */
#include "cataloguechecker.h"
#include "platformerror.h"
#include "seriestables.h"
#include "testcatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The series a planted fault goes into; every other series stays sound.
const QString kSeries = QStringLiteral("T_Pump01_02_01_03_2");
// Built from kSeries, so it has to stay below it: objects in one source file are initialised in
// the order they are defined.
const QString kFlows = kSeries + QStringLiteral("_Out");

// Every series with two pumps at the flows 2, 4 and 8, with their curve
// columns: efficiency 50 % throughout, so that P2 = 9.81·Q·H/3600/0.5 kW
// (pump 1 at 4 m³/h and 25 m: 0.545 kW), and an NPSHr rising with flow.
void writeSoundCatalogue(const QString &file)
{
    // Every series is written, since a missing table is itself a finding and would spoil the count
    // of one that the tests rely on.
    for (const QString &table : SeriesTables::all()) {
        // Flow rows read IdPump, WaterOut, PSI, Ok, Cate. The heads fall as the flow rises (30,
        // 25, 12 for pump 1) and each Cate equals the pump's own, so neither rule is broken until
        // a test breaks it.
        TestCatalogue::addSeries(file, table,
                                 {{1, 1, QStringLiteral("A 1"), QStringLiteral("DN40"), QStringLiteral("DN32"), 2, 1.1, 2.6},
                                  {2, 2, QStringLiteral("B 1"), QStringLiteral("DN50"), QStringLiteral("DN40"), 2, 2.2, 4.9}},
                                 {{1, 2, 30, 3, 1}, {1, 4, 25, 1, 1}, {1, 8, 12, 4, 1},
                                  {2, 2, 45, 3, 2}, {2, 4, 38, 1, 2}, {2, 8, 20, 4, 2}});
        // The columns must exist before the UPDATE can fill them, and they land after Cate in the
        // order Eta, P2, NPSHr, on which an INSERT without column names depends. The highest P2 is
        // 0.872 kW (pump 2 at 8 m³/h and 20 m), well below the 2.2 kW motor.
        TestCatalogue::exec(file, {QStringLiteral("ALTER TABLE %1_Out ADD COLUMN Eta").arg(table),
                                   QStringLiteral("ALTER TABLE %1_Out ADD COLUMN P2").arg(table),
                                   QStringLiteral("ALTER TABLE %1_Out ADD COLUMN NPSHr").arg(table),
                                   QStringLiteral("UPDATE %1_Out SET Eta = 50, P2 = round(9.81 * WaterOut * PSI / 3600 / "
                                                  "0.5, 3), NPSHr = 1 + WaterOut / 4")
                                       .arg(table)});
    }
}

// A row the selection's columns alone describe; the curve columns stay empty.
QString insertRow(const QString &values)
{
    // The %1 is still open in the result; the caller fills in the series.
    return QStringLiteral("INSERT INTO %1_Out (IdPump, WaterOut, PSI, Ok, Cate) VALUES (") + values + u')';
}

} // namespace

// Qt Test calls initTestCase first and then the other slots, once for each row where a matching
// _data slot exists. Tests share only the folder and the sound file, so they do not depend on each
// other's order.
class TstCatalogueChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soundCatalogueHasNoFinding();
    void plantedFault_data();
    void plantedFault();
    void damagedFlowTable_data();
    void damagedFlowTable();
    void warning_data();
    void warning();
    void findingIsOneLine();
    void unopenableFile();

private:
    QString freshCopy(const QString &name)
    {
        // Rows of one test use the same name, and QFile::copy refuses to overwrite, so the last
        // row's copy is removed first. On the first row there is nothing to remove, which is why
        // that result is not looked at.
        const QString file = m_dir.filePath(name);
        QFile::remove(file);
        if (!QFile::copy(m_sound, file))
            qFatal("cannot copy the test catalogue");
        // A failed copy ends the run through qFatal, because QVERIFY returns without a value and
        // cannot be used in a function that returns one.
        return file;
    }

    // Deleted with all its files when the test object goes.
    QTemporaryDir m_dir;
    QString m_sound;
};

void TstCatalogueChecker::initTestCase()
{
    // If this fails, Qt Test runs none of the other tests of the class, so they can take the
    // folder and the sound file for granted.
    QVERIFY(m_dir.isValid());
    m_sound = m_dir.filePath(QStringLiteral("sound.sqlite"));
    writeSoundCatalogue(m_sound);
}

void TstCatalogueChecker::soundCatalogueHasNoFinding()
{
    const CatalogueReport report = CatalogueChecker::review(m_sound);
    // Printed before the checks below, which stop the test at the first failure and would not say
    // what was reported.
    for (const CatalogueFinding &f : report.findings + report.warnings)
        qWarning() << f.toString();
    QVERIFY(report.findings.isEmpty());
    QVERIFY(report.warnings.isEmpty());
}

// Each row is one fault and the single finding it should give. A null id or flow means that the
// finding must name no pump or no flow.
void TstCatalogueChecker::plantedFault_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QVariant>("flow");
    QTest::addColumn<QString>("problem");

    const QVariant none;
    // arg replaces every %1 in the text, so a statement may name the series more than once.
    auto sql = [](const QString &text) { return QStringList{text.arg(kSeries)}; };

    // With the pump table gone, the six flow rows have no pump either, yet the missing table is to
    // be reported once and not followed by a finding for each row.
    QTest::newRow("pump table missing") << sql("DROP TABLE %1") << kSeries << none << none
                                        << "pump table is missing";
    QTest::newRow("flow table missing") << sql("DROP TABLE %1_Out") << kFlows << none << none
                                        << "flow table is missing";
    QTest::newRow("pump column missing") << sql("ALTER TABLE %1 DROP COLUMN Parvaneh") << kSeries << none << none
                                         << "column Parvaneh is missing";
    QTest::newRow("flow column missing") << sql("ALTER TABLE %1_Out DROP COLUMN Ok") << kFlows << none << none
                                         << "column Ok is missing";
    // Pump 9 is in no pump table row; the finding names the pump and flow of the stray row.
    QTest::newRow("flow row of an unknown pump")
        << sql(insertRow("9, 2, 50, 3, 1")) << kFlows << QVariant(9) << QVariant(2.0)
        << "IdPump has no row in " + kSeries;
    QTest::newRow("two rows for one pump and flow")
        << sql(insertRow("1, 4, 25, 1, 1")) << kFlows << QVariant(1) << QVariant(4.0)
        << "more than one row for this pump at this flow";
    // Pump 1 has Cate 1 in the pump table, so only this one flow row disagrees.
    QTest::newRow("Cate differs") << sql("UPDATE %1_Out SET Cate = 2 WHERE IdPump = 1 AND WaterOut = 4") << kFlows
                                  << QVariant(1) << QVariant(4.0) << "Cate 2 differs from Cate 1";
    // The row can no longer name its pump, so the finding carries the flow alone; the next case is
    // the reverse, with the pump alone.
    QTest::newRow("empty IdPump") << sql("UPDATE %1_Out SET IdPump = NULL WHERE IdPump = 2 AND WaterOut = 8")
                                  << kFlows << none << QVariant(8.0) << "IdPump is empty";
    QTest::newRow("empty WaterOut") << sql("UPDATE %1_Out SET WaterOut = NULL WHERE IdPump = 2 AND WaterOut = 8")
                                    << kFlows << QVariant(2) << none << "WaterOut is empty";
    QTest::newRow("empty PSI") << sql("UPDATE %1_Out SET PSI = NULL WHERE IdPump = 2 AND WaterOut = 4") << kFlows
                               << QVariant(2) << QVariant(4.0) << "PSI is empty";
    // A text of blanks counts as empty, not as a value of the wrong kind.
    QTest::newRow("blank Ok") << sql("UPDATE %1_Out SET Ok = ' ' WHERE IdPump = 1 AND WaterOut = 2") << kFlows
                              << QVariant(1) << QVariant(2.0) << "Ok is empty";
    QTest::newRow("empty Cate in the flow table")
        << sql("UPDATE %1_Out SET Cate = NULL WHERE IdPump = 1 AND WaterOut = 8") << kFlows << QVariant(1)
        << QVariant(8.0) << "Cate is empty";
    QTest::newRow("empty Cate in the pump table") << sql("UPDATE %1 SET Cate = NULL WHERE IdPump = 2") << kSeries
                                                  << QVariant(2) << none << "Cate is empty";
    QTest::newRow("PSI not a number") << sql("UPDATE %1_Out SET PSI = 'high' WHERE IdPump = 1 AND WaterOut = 4")
                                      << kFlows << QVariant(1) << QVariant(4.0) << "PSI 'high' is not a number";
    QTest::newRow("Ok not whole") << sql("UPDATE %1_Out SET Ok = 1.5 WHERE IdPump = 1 AND WaterOut = 4") << kFlows
                                  << QVariant(1) << QVariant(4.0) << "Ok 1.5 is not a whole number";
    // 40 m is above the 38 m at flow 4 but below the 45 m at flow 2, so comparing the first and
    // last heads would miss it; neighbouring flows have to be compared. P2 no longer fits the new
    // head, but that is a matter for a warning, which check leaves out.
    QTest::newRow("head rises with flow")
        << sql("UPDATE %1_Out SET PSI = 40 WHERE IdPump = 2 AND WaterOut = 8") << kFlows << QVariant(2)
        << QVariant(8.0) << "head rises with flow";
    // The table is rebuilt with plain columns and no key, so that pump 2 can be put in a second
    // time. The columns must be listed in the order of the old table, as SELECT * fills them by
    // position. The table Old stays in the file and is not to be reported.
    QTest::newRow("IdPump twice in the pump table")
        << QStringList{QStringLiteral("ALTER TABLE %1 RENAME TO Old").arg(kSeries),
                       QStringLiteral("CREATE TABLE %1 (IdPump, Cate, PumpModel, M_In, R_In, Parvaneh, HP, A)")
                           .arg(kSeries),
                       QStringLiteral("INSERT INTO %1 SELECT * FROM Old").arg(kSeries),
                       QStringLiteral("INSERT INTO %1 SELECT * FROM Old WHERE IdPump = 2").arg(kSeries)}
        << kSeries << QVariant(2) << none << "IdPump appears more than once";
    // The curve columns: a value the pump's curve cannot be drawn with.
    QTest::newRow("Eta above 100") << sql("UPDATE %1_Out SET Eta = 120 WHERE IdPump = 1 AND WaterOut = 4") << kFlows
                                   << QVariant(1) << QVariant(4.0) << "Eta 120 is above 100";
    // Zero is wrong here because the pump moves water; at flow 0 the same value is accepted, as
    // the warning cases show.
    QTest::newRow("Eta 0 at a flow above 0")
        << sql("UPDATE %1_Out SET Eta = 0 WHERE IdPump = 2 AND WaterOut = 2") << kFlows << QVariant(2) << QVariant(2.0)
        << "Eta 0 at a flow above 0";
    QTest::newRow("P2 below zero") << sql("UPDATE %1_Out SET P2 = -0.5 WHERE IdPump = 1 AND WaterOut = 8") << kFlows
                                   << QVariant(1) << QVariant(8.0) << "P2 -0.5 is below zero";
    QTest::newRow("P2 not a number") << sql("UPDATE %1_Out SET P2 = 'x' WHERE IdPump = 2 AND WaterOut = 4")
                                     << kFlows << QVariant(2) << QVariant(4.0) << "P2 'x' is not a number";
    // 9e999 is beyond the range of a double, so SQLite stores infinity. It is a number by type,
    // and has to be caught apart from text such as 'x'.
    QTest::newRow("P2 infinity") << sql("UPDATE %1_Out SET P2 = 9e999 WHERE IdPump = 2 AND WaterOut = 4") << kFlows
                                 << QVariant(2) << QVariant(4.0) << "P2 'inf' is not a finite number";
    QTest::newRow("NPSHr below zero") << sql("UPDATE %1_Out SET NPSHr = -1 WHERE IdPump = 1 AND WaterOut = 2")
                                      << kFlows << QVariant(1) << QVariant(2.0) << "NPSHr -1 is below zero";
}

void TstCatalogueChecker::plantedFault()
{
    QFETCH(QStringList, fault);
    QFETCH(QString, table);
    QFETCH(QVariant, id);
    QFETCH(QVariant, flow);
    QFETCH(QString, problem);

    const QString file = freshCopy(QStringLiteral("faulty.sqlite"));
    TestCatalogue::exec(file, fault);
    const QList<CatalogueFinding> findings = CatalogueChecker::check(file);
    for (const CatalogueFinding &f : findings)
        qInfo() << f.toString();
    // Exactly one: a fault must be seen and must not set off further findings. It also makes
    // first() below valid, since a failed comparison leaves the test here.
    QCOMPARE(findings.size(), 1);
    const CatalogueFinding &f = findings.first();
    QCOMPARE(f.table, table);
    // Whether the pump is null is compared first, because a null QVariant converts to 0 and would
    // pass for pump 0.
    QCOMPARE(f.idPump.isNull(), id.isNull());
    if (!id.isNull())
        QCOMPARE(f.idPump.toLongLong(), id.toLongLong());
    QCOMPARE(f.flow.isNull(), flow.isNull());
    if (!flow.isNull())
        QCOMPARE(f.flow.toDouble(), flow.toDouble());
    // The expected text may be just a part of the message, so a row can leave out what it does not
    // test.
    QVERIFY2(f.problem.contains(problem), qPrintable(f.problem));
}

// The damages come from TestCatalogue, each with its statements and the words the checker should
// use; a damage added there becomes a row here.
void TstCatalogueChecker::damagedFlowTable_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("problem");
    for (const TestCatalogue::FlowTableDamage &d : TestCatalogue::flowTableDamages())
        QTest::newRow(d.name) << d.change << d.checkSays;
}

// Each value that stops the selection is one finding; NaN, infinity and
// heads or flows below zero are never taken for numbers.
void TstCatalogueChecker::damagedFlowTable()
{
    QFETCH(QStringList, change);
    QFETCH(QString, problem);
    const QString file = freshCopy(QStringLiteral("damaged.sqlite"));
    // Pump 2 gets a fourth row before the damage. Its head of 15 m at flow 10 is below the 20 m at
    // flow 8, so the row itself gives no finding, and its empty curve columns give none either.
    TestCatalogue::exec(file, {insertRow(QStringLiteral("2, 10, 15, 4, 2")).arg(kSeries)});
    for (const QString &statement : change)
        TestCatalogue::exec(file, {statement.arg(kSeries)});
    const QList<CatalogueFinding> findings = CatalogueChecker::check(file);
    QStringList lines;
    for (const CatalogueFinding &f : findings)
        lines.append(f.toString());
    // The count is tested with QVERIFY2 so that a failure lists all the findings, not just their
    // number.
    QVERIFY2(findings.size() == 1, qPrintable(lines.join(u'\n')));
    QCOMPARE(findings.first().table, kFlows);
    QVERIFY2(findings.first().problem.contains(problem), qPrintable(lines.first()));
}

// The changes keep their %1 until the test runs. Id and flow also tell which table the warning
// should name: the pump table when there is a pump but no flow, otherwise the flow table.
void TstCatalogueChecker::warning_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QVariant>("flow");
    QTest::addColumn<QString>("warning");   // empty: none expected

    // Gives both pumps QBep 6; the rows below add a statement that changes one of them afterwards,
    // so these must come first.
    const QStringList bep{QStringLiteral("ALTER TABLE %1 ADD COLUMN QBep"),
                          QStringLiteral("UPDATE %1 SET QBep = 6")};
    const QVariant none;
    // Pump 1 has rows up to 8 m³/h; 8 is 1.33 x QBep 6, 2 x QBep 4.
    QTest::newRow("rows within 1.5 x QBep") << bep << none << none << QString();
    // Only pump 1 is changed: 8 / 4 = 2 is over 1.5, while pump 2 stays at 8 / 6 = 1.33. The
    // warning names the flow that lies past the limit.
    QTest::newRow("rows past 1.5 x QBep")
        << bep + QStringList{QStringLiteral("UPDATE %1 SET QBep = 4 WHERE IdPump = 1")} << QVariant(1)
        << QVariant(8.0) << QStringLiteral("rows reach 2 × QBep 4, past the end of a pump's curve");
    // An empty QBep leaves nothing to compare with and is not questioned, unlike the text in the
    // next case.
    QTest::newRow("QBep empty") << bep + QStringList{QStringLiteral("UPDATE %1 SET QBep = NULL WHERE IdPump = 1")}
                                << none << none << QString();
    QTest::newRow("QBep not a number")
        << bep + QStringList{QStringLiteral("UPDATE %1 SET QBep = 'n/a' WHERE IdPump = 2")} << QVariant(2) << none
        << QStringLiteral("QBep 'n/a' is not a number above zero");
    // Pump 1 has a 1.1 kW motor; its efficiency is set to go with the P2
    // (9.81·Q·H/36/P2 %), so that the motor is all there is to question.
    QTest::newRow("P2 above HP at one flow")
        << QStringList{QStringLiteral("UPDATE %1_Out SET P2 = 1.2, Eta = 9.81 * WaterOut * PSI / 36 / 1.2 "
                                      "WHERE IdPump = 1 AND WaterOut = 8")}
        << QVariant(1) << QVariant(8.0) << QStringLiteral("shaft power P2 1.2 kW is above the motor's HP 1.1 kW at this flow");
    // Flows 4 and 8 both exceed the motor, but the pump gets one warning, placed at the lower flow
    // and giving the count. Eta drops to about 21 % and 20 % to match the 1.3 kW.
    QTest::newRow("P2 above HP at two flows")
        << QStringList{QStringLiteral("UPDATE %1_Out SET P2 = 1.3, Eta = 9.81 * WaterOut * PSI / 36 / 1.3 "
                                      "WHERE IdPump = 1 AND WaterOut > 2")}
        << QVariant(1) << QVariant(4.0) << QStringLiteral("above the motor's HP 1.1 kW at 2 rows, the first at this flow");
    // Pump 1 at 4 m³/h, 25 m and 50 %: 0.545 kW; 10 % of it is 0.0545 kW.
    QTest::newRow("P2 8 % above its head and efficiency")
        << QStringList{QStringLiteral("UPDATE %1_Out SET P2 = 0.59 WHERE IdPump = 1 AND WaterOut = 4")} << none << none
        << QString();
    // 0.61 is 0.065 kW over the computed 0.545, past the 0.0545 allowed; 0.59 in the case before
    // is 0.045 over and passes.
    QTest::newRow("P2 12 % above its head and efficiency")
        << QStringList{QStringLiteral("UPDATE %1_Out SET P2 = 0.61 WHERE IdPump = 1 AND WaterOut = 4")} << QVariant(1)
        << QVariant(4.0)
        << QStringLiteral("shaft power P2 0.61 kW is not ρ·g·Q·H/η = 0.545 kW of its flow, head and Eta (12 % apart, "
                          "more than 10 %) at this flow");
    // The difference is taken relative to the computed power. With Eta at 80 instead of 50 that
    // power shrinks by 50/80, so the stored P2 is 1.6 times as large at both flows: 60 % apart.
    QTest::newRow("Eta of another pump at two flows")
        << QStringList{QStringLiteral("UPDATE %1_Out SET Eta = 80 WHERE IdPump = 2 AND WaterOut > 2")} << QVariant(2)
        << QVariant(4.0) << QStringLiteral("(60 % apart, more than 10 %) at 2 rows, the first at this flow");
    // Efficiency and power are 0 where the pump moves no water.
    QTest::newRow("Eta and P2 0 at flow 0")
        << QStringList{QStringLiteral("UPDATE %1_Out SET WaterOut = 0, Eta = 0, P2 = 0 "
                                      "WHERE IdPump = 1 AND WaterOut = 2")}
        << none << none << QString();
    // Deleting the row and inserting it again puts it last in the table with its old values, so
    // only its place has changed. Order is judged within a pump: in the sound file pump 2 starts
    // at flow 2 right after pump 1 ends at 8, and that is no warning.
    QTest::newRow("a row stored after a higher flow")
        << QStringList{QStringLiteral("DELETE FROM %1_Out WHERE IdPump = 1 AND WaterOut = 2"),
                       QStringLiteral("INSERT INTO %1_Out VALUES (1, 2, 30, 3, 1, 50, 0.327, 1.5)")}
        << QVariant(1) << QVariant(2.0)
        << QStringLiteral("rows are not stored in flow order: this one follows WaterOut 8");
    // An older supplier's table: the checks of the missing columns are
    // skipped, and said to be; a wrong P2 goes unquestioned without Eta.
    QTest::newRow("no curve columns")
        << QStringList{QStringLiteral("ALTER TABLE %1_Out DROP COLUMN Eta"),
                       QStringLiteral("ALTER TABLE %1_Out DROP COLUMN P2"),
                       QStringLiteral("ALTER TABLE %1_Out DROP COLUMN NPSHr")}
        << none << none
        << QStringLiteral("no power data: no column Eta, P2 or NPSHr; the checks that need them are skipped");
    // 0.9 kW would be 65 % from the computed 0.545, but stays below the 1.1 kW motor, so the
    // missing column is the only thing left to report.
    QTest::newRow("no Eta")
        << QStringList{QStringLiteral("ALTER TABLE %1_Out DROP COLUMN Eta"),
                       QStringLiteral("UPDATE %1_Out SET P2 = 0.9 WHERE IdPump = 1 AND WaterOut = 4")}
        << none << none << QStringLiteral("no efficiency data: no column Eta; the checks that need it are skipped");
    QTest::newRow("no NPSHr") << QStringList{QStringLiteral("ALTER TABLE %1_Out DROP COLUMN NPSHr")} << none << none
                              << QStringLiteral("no NPSHr data: no column NPSHr; the checks that need it are skipped");
}

// Rows past the end of a pump's curve, or past its motor, a shaft power that
// its head and efficiency do not give, rows stored out of flow order, and a
// table without curve columns are read by the selection but questioned: a
// warning, apart from the findings.
void TstCatalogueChecker::warning()
{
    QFETCH(QStringList, change);
    QFETCH(QVariant, id);
    QFETCH(QVariant, flow);
    QFETCH(QString, warning);
    const QString file = freshCopy(QStringLiteral("warned.sqlite"));
    for (const QString &statement : change)
        TestCatalogue::exec(file, {statement.arg(kSeries)});
    const CatalogueReport report = CatalogueChecker::review(file);
    QStringList lines;
    for (const CatalogueFinding &f : report.findings + report.warnings)
        lines.append(f.toString());
    // A warning must not come with a finding, and check, called next, has to agree that nothing
    // stops the selection.
    QVERIFY2(report.findings.isEmpty(), qPrintable(lines.join(u'\n')));
    QCOMPARE(CatalogueChecker::check(file).size(), 0);
    // An empty text means the change is acceptable; the test ends here because there is no first
    // warning to read.
    if (warning.isEmpty()) {
        QVERIFY2(report.warnings.isEmpty(), qPrintable(lines.join(u'\n')));
        return;
    }
    QVERIFY2(report.warnings.size() == 1, qPrintable(lines.join(u'\n')));
    const CatalogueFinding &w = report.warnings.first();
    // The condition covers both tests before the '?': a warning on a whole flow table has no pump,
    // one on a flow row has a flow, and only a pump without a flow belongs to the pump table.
    QCOMPARE(w.table, id.isNull() || !flow.isNull() ? kFlows : kSeries);
    // For a warning without a pump both sides convert to 0.
    QCOMPARE(w.idPump.toLongLong(), id.toLongLong());
    QCOMPARE(w.flow.isNull(), flow.isNull());
    if (!flow.isNull())
        QCOMPARE(w.flow.toDouble(), flow.toDouble());
    QVERIFY2(w.problem.contains(warning), qPrintable(lines.first()));
}

// Pins the printed form of a finding: the table, then the pump and flow where there are any, then
// the problem.
void TstCatalogueChecker::findingIsOneLine()
{
    const QString file = freshCopy(QStringLiteral("line.sqlite"));
    // The two faults are in different series, and the one made last is expected first, so the
    // order of findings does not follow the order of the damage. The flow 2.5 shows how a fraction
    // is written.
    TestCatalogue::exec(file, {insertRow(QStringLiteral("9, 2.5, 50, 3, 1")).arg(kSeries),
                               QStringLiteral("DROP TABLE T_Pump01_01_01_1")});
    const QList<CatalogueFinding> findings = CatalogueChecker::check(file);
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.at(0).toString(), QStringLiteral("T_Pump01_01_01_1: the pump table is missing"));
    QCOMPARE(findings.at(1).toString(),
             QStringLiteral("%1_Out, IdPump 9, WaterOut 2.5: IdPump has no row in %1").arg(kSeries));
}

void TstCatalogueChecker::unopenableFile()
{
    // SQLite creates a missing file by default when it opens one, so the checker has to refuse the
    // name instead of reviewing an empty catalogue.
    QVERIFY_THROWS_EXCEPTION(PlatformError, CatalogueChecker::check(m_dir.filePath(QStringLiteral("none.sqlite"))));
    const QString text = m_dir.filePath(QStringLiteral("text.sqlite"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // SQLite looks at a file's content only when it first reads from it, so plain text can get
    // past a bare open and must still end in a PlatformError. The file is closed first so that the
    // text is on disk.
    f.write("IdPump,WaterOut\n1,2\n");
    f.close();
    QVERIFY_THROWS_EXCEPTION(PlatformError, CatalogueChecker::check(text));
}

// Returns Qt Test's count of failed tests, which main adds up.
int runCatalogueCheckerTests(int argc, char **argv)
{
    TstCatalogueChecker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cataloguechecker.moc"
