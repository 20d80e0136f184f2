#include "catalogueconnection.h"
#include "cataloguechecker.h"
#include "dataset.h"
#include "flowtable.h"
#include "seriestables.h"
#include "statementbuilders.h"
#include "statements.h"
#include "suppliercontact.h"
#include "testcatalogue.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

// The catalogue the build makes from data/catalogue.
class TstSampleCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passesTheChecker();
    void queryPlansUseIndexes_data();
    void queryPlansUseIndexes();
    void seriesLookLikeACatalogue_data();
    void seriesLookLikeACatalogue();
    void curveColumnsHoldTogether_data();
    void curveColumnsHoldTogether();
    void saysWhatItIs();
    void namesNoSupplier();
    void rollbackJournal();

private:
    CatalogueConnection m_connection;
};

void TstSampleCatalogue::initTestCase()
{
    m_connection.open(QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE));
}

void TstSampleCatalogue::passesTheChecker()
{
    const CatalogueReport report = CatalogueChecker::review(QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE));
    for (const CatalogueFinding &f : report.findings + report.warnings)
        qWarning() << f.toString();
    QVERIFY(report.findings.isEmpty());
    QVERIFY(report.warnings.isEmpty());
}

void TstSampleCatalogue::queryPlansUseIndexes_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : SeriesTables::all())
        QTest::newRow(qPrintable(table)) << table;
}

// Every lookup the program sends is answered from an index: no table is read
// in full, and no result is sorted apart from an index. (The flow table is
// read in full once, by design.)
void TstSampleCatalogue::queryPlansUseIndexes()
{
    QFETCH(QString, table);
    static const QRegularExpression fullScan(QStringLiteral(R"(^SCAN \S+$)"));
    for (const StatementBuilder &b : statementBuilders()) {
        if (!b.fromIndex)
            continue;
        const QString sql = b.build(table);
        QSqlQuery q(m_connection.database());
        QVERIFY2(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql), qPrintable(q.lastError().text()));
        for (qsizetype i = 0; i < sql.count(u'?'); ++i)
            q.addBindValue(10.0);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan.append(q.value(QStringLiteral("detail")).toString());
        QVERIFY2(!plan.isEmpty(), b.name);
        for (const QString &step : plan) {
            const QString context = QStringLiteral("%1: %2").arg(QLatin1String(b.name), plan.join(QStringLiteral(" | ")));
            QVERIFY2(!fullScan.match(step).hasMatch(), qPrintable(context));
            QVERIFY2(!step.contains(QStringLiteral("TEMP B-TREE")), qPrintable(context));
            QVERIFY2(!step.contains(QStringLiteral("AUTOMATIC")), qPrintable(context));
        }
    }
}

void TstSampleCatalogue::seriesLookLikeACatalogue_data()
{
    queryPlansUseIndexes_data();
}

// What the selection and an engineer expect of every series: a few pumps at a
// handful of flows, the families in order of size, and each pump's rows on
// its curve as a maker draws it: from the series' lowest flow (the minimum
// recommended flow, never 0) up to at most 1.4 x its best-efficiency flow,
// its shaft power within its motor's rating all the way.
void TstSampleCatalogue::seriesLookLikeACatalogue()
{
    QFETCH(QString, table);
    Dataset pumps(QStringLiteral("pumps"), m_connection);
    pumps.setSql(QStringLiteral("SELECT IdPump, Cate, PumpModel, HP, A, QBep FROM %1 ORDER BY IdPump").arg(table));
    pumps.open();
    QVERIFY2(pumps.recordCount() >= 4 && pumps.recordCount() <= 15, qPrintable(QString::number(pumps.recordCount())));
    struct Pump
    {
        QString model;
        double motorKw;
        double qBep;
    };
    std::map<int, Pump> byId;
    int lastCate = 0;
    for (; !pumps.eof(); pumps.next()) {
        QVERIFY(!pumps.fieldAsText(QStringLiteral("PumpModel")).isEmpty());
        QVERIFY(pumps.fieldAsFloat(QStringLiteral("HP")) > 0);
        QVERIFY(pumps.fieldAsFloat(QStringLiteral("A")) > 0);
        QVERIFY(pumps.fieldAsFloat(QStringLiteral("QBep")) > 0);
        // One family's pumps follow each other, the groups in order.
        const int cate = pumps.fieldAsInteger(QStringLiteral("Cate"));
        QVERIFY(cate == lastCate || cate == lastCate + 1);
        lastCate = cate;
        byId[pumps.fieldAsInteger(QStringLiteral("IdPump"))] =
            Pump{pumps.fieldAsText(QStringLiteral("PumpModel")), pumps.fieldAsFloat(QStringLiteral("HP")),
                 pumps.fieldAsFloat(QStringLiteral("QBep"))};
    }

    const std::vector<double> flows = FlowTable::read(m_connection, table)->flows();
    QVERIFY(flows.size() >= 6 && flows.size() <= 10);
    QVERIFY2(flows.front() > 0, qPrintable(QString::number(flows.front())));

    Dataset rows(QStringLiteral("rows"), m_connection);
    rows.setSql(QStringLiteral("SELECT IdPump, WaterOut, PSI, Ok, Cate, P2 FROM %1_Out ORDER BY WaterOut, IdPump").arg(table));
    rows.open();
    // Within a family a later pump is a bigger one: at every flow its head is
    // no lower than the one before it.
    std::map<std::pair<double, int>, double> lastHead;
    std::map<int, std::vector<double>> flowsOf;
    for (; !rows.eof(); rows.next()) {
        const int id = rows.fieldAsInteger(QStringLiteral("IdPump"));
        const double flow = rows.fieldAsFloat(QStringLiteral("WaterOut"));
        QVERIFY2(byId.count(id), qPrintable(QString::number(id)));
        const QString where = QStringLiteral("%1 (IdPump %2) at %3").arg(byId[id].model).arg(id).arg(flow);
        const int ok = rows.fieldAsInteger(QStringLiteral("Ok"));
        QVERIFY(ok >= 1 && ok <= 4);
        QVERIFY2(flow > 0, qPrintable(where));
        QVERIFY2(flow <= 1.4 * byId[id].qBep * (1 + 1e-9), qPrintable(where));
        QVERIFY2(rows.fieldAsFloat(QStringLiteral("P2")) <= byId[id].motorKw, qPrintable(where));
        QVERIFY(rows.fieldAsFloat(QStringLiteral("PSI")) > 0);
        const auto key = std::make_pair(flow, rows.fieldAsInteger(QStringLiteral("Cate")));
        const double psi = rows.fieldAsFloat(QStringLiteral("PSI"));
        if (lastHead.count(key))
            QVERIFY2(psi >= lastHead[key], qPrintable(where));
        lastHead[key] = psi;
        flowsOf[id].push_back(flow);
    }
    // Every pump's rows are the series' first flows, at least two of them, so
    // that some pump serves each flow and the pumps at a flow have rows at
    // every lower one; and some pump reaches the highest flow.
    bool highestServed = false;
    for (const auto &[id, pump] : byId) {
        const std::vector<double> &own = flowsOf[id];
        QVERIFY2(own.size() >= 2, qPrintable(pump.model));
        QVERIFY2(std::equal(own.begin(), own.end(), flows.begin()), qPrintable(pump.model));
        highestServed = highestServed || own.size() == flows.size();
    }
    QVERIFY(highestServed);
}

void TstSampleCatalogue::curveColumnsHoldTogether_data()
{
    queryPlansUseIndexes_data();
}

// Every row has its efficiency, shaft power and NPSHr, and they go together
// as they do in a pump: P2 = ρ·g·Q·H/η (water, 1000 kg/m³, g = 9.81 m/s²)
// within the check's tolerance; the efficiency highest at the row nearest the
// best-efficiency flow, rising towards it and falling past it, its peak that
// of a real pump; the NPSH required rising with flow, a few metres.
void TstSampleCatalogue::curveColumnsHoldTogether()
{
    QFETCH(QString, table);
    QSqlQuery q(m_connection.database());
    QVERIFY2(q.exec(QStringLiteral("SELECT o.IdPump, o.WaterOut, o.PSI, o.Eta, o.P2, o.NPSHr, p.QBep, p.PumpModel "
                                   "FROM %1_Out o JOIN %1 p ON p.IdPump = o.IdPump ORDER BY o.IdPump, o.WaterOut")
                         .arg(table)),
             qPrintable(q.lastError().text()));
    struct Row
    {
        double flow;
        double eta;
        double npshr;
    };
    std::map<int, std::vector<Row>> rowsOf;
    std::map<int, std::pair<QString, double>> pumps;   // model and QBep
    while (q.next()) {
        const int id = q.value(0).toInt();
        const double flow = q.value(1).toDouble();
        const double head = q.value(2).toDouble();
        const QString where = QStringLiteral("%1 at %2").arg(q.value(7).toString()).arg(flow);
        for (int column = 3; column <= 5; ++column)
            QVERIFY2(!q.isNull(column) && q.value(column).toString() != QString(), qPrintable(where));
        const double eta = q.value(3).toDouble();
        const double p2 = q.value(4).toDouble();
        QVERIFY2(eta > 0 && eta <= 100, qPrintable(where));
        const double expected = 1000 * 9.81 * (flow / 3600) * head / (eta / 100) / 1000;
        QVERIFY2(std::fabs(p2 - expected) <= CatalogueChecker::kPowerTolerance * expected,
                 qPrintable(QStringLiteral("%1: P2 %2 kW, ρ·g·Q·H/η %3 kW").arg(where).arg(p2).arg(expected)));
        rowsOf[id].push_back(Row{flow, eta, q.value(5).toDouble()});
        pumps[id] = {q.value(7).toString(), q.value(6).toDouble()};
    }
    QVERIFY(!rowsOf.empty());
    for (const auto &[id, rows] : rowsOf) {
        const auto &[model, qBep] = pumps[id];
        size_t peak = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString where = QStringLiteral("%1 at %2").arg(model).arg(rows[i].flow);
            if (std::fabs(rows[i].flow - qBep) < std::fabs(rows[peak].flow - qBep))
                peak = i;
            QVERIFY2(rows[i].npshr > 0.3 && rows[i].npshr < 10, qPrintable(where));
            if (i == 0)
                continue;
            QVERIFY2(rows[i].npshr >= rows[i - 1].npshr, qPrintable(where));
            if (rows[i].flow <= qBep)
                QVERIFY2(rows[i].eta >= rows[i - 1].eta, qPrintable(where));
            if (rows[i - 1].flow >= qBep)
                QVERIFY2(rows[i].eta <= rows[i - 1].eta, qPrintable(where));
        }
        for (const Row &row : rows)
            QVERIFY2(row.eta <= rows[peak].eta, qPrintable(model));
        // Small threaded pumps peak near 35 %, large end-suction and
        // multistage ones near 80 %; rows at most a fifth off QBep lie near it.
        if (std::fabs(rows[peak].flow - qBep) <= 0.2 * qBep)
            QVERIFY2(rows[peak].eta >= 30 && rows[peak].eta <= 85,
                     qPrintable(QStringLiteral("%1: %2 % at %3").arg(model).arg(rows[peak].eta).arg(rows[peak].flow)));
    }
}

void TstSampleCatalogue::saysWhatItIs()
{
    Dataset about(QStringLiteral("about"), m_connection);
    about.setSql(QStringLiteral("SELECT Topic, Text FROM About"));
    about.open();
    QString all;
    for (; !about.eof(); about.next())
        all += about.fieldAsText(QStringLiteral("Text")) + u'\n';
    for (const QString &needed : {QStringLiteral("Illustrative sample data"), QStringLiteral("not any maker's"),
                                  QStringLiteral("m³/h"), QStringLiteral("metres of water column"),
                                  QStringLiteral("in kW"), QStringLiteral("400 V"), QStringLiteral("--check"),
                                  QStringLiteral("not a candidate"), QStringLiteral("minimum recommended flow")})
        QVERIFY2(all.contains(needed), qPrintable(needed));
}

// The contact screen draws the catalogue's supplier rows: the sample's say
// plainly that it is sample data and that no supplier stands behind it.
void TstSampleCatalogue::namesNoSupplier()
{
    const SupplierContact contact = SupplierContact::read(m_connection);
    const QString sample = QStringLiteral("نمونه");
    const QString none = QStringLiteral("ندارد");
    QVERIFY2(contact.supplier.contains(sample) && contact.supplier.contains(QStringLiteral("تأمین‌کننده")),
             qPrintable(contact.supplier));
    QVERIFY2(contact.phone.startsWith(none), qPrintable(contact.phone));
    QVERIFY2(contact.address.startsWith(none) && contact.address.contains(sample), qPrintable(contact.address));
    QCOMPARE(contact.web, none);
}

// A catalogue in WAL journal mode is read only from read-only media; the one
// the installer puts in a writable folder must not be one.
void TstSampleCatalogue::rollbackJournal()
{
    QVERIFY(!TestCatalogue::inWalMode(QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE)));
    QSqlQuery mode(m_connection.database());
    QVERIFY(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
    QVERIFY2(mode.value(0).toString() != QStringLiteral("wal"), qPrintable(mode.value(0).toString()));
}

int runSampleCatalogueTests(int argc, char **argv)
{
    TstSampleCatalogue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_samplecatalogue.moc"
