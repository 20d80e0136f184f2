#include "pumpcurvereader.h"

#include "catalogueconnection.h"
#include "platformerror.h"
#include "statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace {

const QString cWaterOut = QStringLiteral("WaterOut");
const QString cPsi = QStringLiteral("PSI");
const QString cEta = QStringLiteral("Eta");
const QString cP2 = QStringLiteral("P2");
const QString cNpshr = QStringLiteral("NPSHr");
const QString cHp = QStringLiteral("HP");
const QString cQBep = QStringLiteral("QBep");

void runBound(QSqlQuery &query, const QString &sql, qint64 idPump)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw PlatformError(CatalogueConnection::engineMessage(query.lastError()));
    query.addBindValue(idPump);
    if (!query.exec())
        throw PlatformError(CatalogueConnection::engineMessage(query.lastError()));
}

// Checks the values of one row, naming the table, the pump and (in a flow
// table) the flow when one is wrong.
class RowValues
{
public:
    RowValues(const QString &table, qint64 idPump, const QSqlQuery &query, int flowColumn = -1)
        : m_table(table), m_idPump(idPump), m_query(query), m_flowColumn(flowColumn)
    {
    }

    // A value that must be there.
    double required(int column, const QString &name) const
    {
        const std::optional<double> v = optional(column, name);
        if (!v)
            fail(name, QStringLiteral("no number"));
        return *v;
    }

    // Empty (null, or text of blanks only) when the row has no value.
    std::optional<double> optional(int column, const QString &name, double highest = HUGE_VAL) const
    {
        const QVariant v = m_query.value(column);
        if (v.isNull())
            return std::nullopt;
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(name, QStringLiteral("no number ('%1')").arg(v.toString()));
        if (d < 0)
            fail(name, QStringLiteral("a negative number (%1)").arg(v.toString()));
        if (d > highest)
            fail(name, QStringLiteral("%1, above %2").arg(v.toString()).arg(highest));
        return d;
    }

    [[noreturn]] void fail(const QString &column, const QString &what) const
    {
        QString text = QStringLiteral("%1: Field '%2' holds %3 in the row of IdPump %4")
                           .arg(m_table, column, what)
                           .arg(m_idPump);
        if (m_flowColumn >= 0)
            text += QStringLiteral(" at WaterOut %1").arg(m_query.value(m_flowColumn).toString());
        throw PlatformError(text);
    }

private:
    const QString &m_table;
    qint64 m_idPump;
    const QSqlQuery &m_query;
    int m_flowColumn;
};

// The column's place in the result, found without regard to case (an
// engine may fold names to lower case); -1 when the table lacks it.
int columnOf(const QSqlQuery &query, const QString &name)
{
    return query.record().indexOf(name);
}

int requiredColumnOf(const QSqlQuery &query, const QString &table, const QString &name)
{
    const int column = columnOf(query, name);
    if (column < 0)
        throw PlatformError(QStringLiteral("%1: no column '%2'").arg(table, name));
    return column;
}

} // namespace

PumpCurveRecord PumpCurveReader::read(CatalogueConnection &connection, const QString &tableName, qint64 idPump)
{
    const CatalogueConnection::ReadTransaction readTransaction(connection);
    PumpCurveRecord record;
    record.idPump = idPump;

    const QString pumpTable = Statements::checkedTableName(tableName);
    {
        QSqlQuery query(connection.database());
        runBound(query, Statements::pumpRow(tableName), idPump);
        if (!query.next()) {
            if (query.lastError().isValid())
                throw PlatformError(CatalogueConnection::engineMessage(query.lastError()));
            throw PlatformError(QStringLiteral("%1: no pump with IdPump %2").arg(pumpTable).arg(idPump));
        }
        const RowValues values(pumpTable, idPump, query);
        if (const int hp = columnOf(query, cHp); hp >= 0)
            record.rating.ratedPower = values.optional(hp, cHp);
        if (const int qBep = columnOf(query, cQBep); qBep >= 0)
            record.rating.bestEfficiencyFlow = values.optional(qBep, cQBep);
    }

    const QString flowTable = Statements::flowTable(tableName);
    QSqlQuery query(connection.database());
    runBound(query, Statements::pumpCurveRows(tableName), idPump);
    const int flow = requiredColumnOf(query, flowTable, cWaterOut);
    const int psi = requiredColumnOf(query, flowTable, cPsi);
    const int eta = columnOf(query, cEta);
    const int p2 = columnOf(query, cP2);
    const int npshr = columnOf(query, cNpshr);
    record.hasEta = eta >= 0;
    record.hasP2 = p2 >= 0;
    record.hasNpshr = npshr >= 0;

    const RowValues values(flowTable, idPump, query, flow);
    std::vector<CurvePoint> points;
    while (query.next()) {
        if (query.isNull(flow))
            continue;
        CurvePoint p;
        p.flow = values.required(flow, cWaterOut);
        p.head = values.required(psi, cPsi);
        if (record.hasEta)
            p.eta = values.optional(eta, cEta, 100);
        if (record.hasP2)
            p.p2 = values.optional(p2, cP2);
        if (record.hasNpshr)
            p.npshr = values.optional(npshr, cNpshr);
        points.push_back(p);
    }
    if (query.lastError().isValid())
        throw PlatformError(CatalogueConnection::engineMessage(query.lastError()));

    record.curve = PumpCurve(std::move(points));
    // A curve goes through one head at a flow; two rows there leave it
    // undecided which one the pump gives.
    const std::vector<CurvePoint> &sorted = record.curve.points();
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].flow == sorted[i - 1].flow)
            throw PlatformError(QStringLiteral("%1: two rows of IdPump %2 at WaterOut %3")
                                    .arg(flowTable)
                                    .arg(idPump)
                                    .arg(sorted[i].flow));
    }
    return record;
}
