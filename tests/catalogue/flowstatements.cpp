/*
 * Joins fixed pieces of SQL with a table's name and gives back the text; no function here runs it.
 * A flow or group number is never written into the text but left as '?', so whoever runs it must
 * bind the values in the order the marks stand. The flow table's name comes from flowTable in each
 * statement, and the paired statements add flowTableAlias for the second copy of the same table.
 */
#include "flowstatements.h"

#include "statements.h"

namespace FlowStatements {

using Statements::flowTable;

namespace {
// The second copy of the flow table in the paired statements.
QString flowTableAlias(const QString &tableName)
{
    // The suffix goes on the series' own name, not on flowTable's result: T_Pump01_02_01_03_2
    // becomes T_Pump01_02_01_03_2_Out_1. It must differ from the flow table's name, or the columns
    // of the two copies could not be told apart.
    return Statements::checkedTableName(tableName) + QStringLiteral("_Out_1");
}
} // namespace

QString distinctFlows(const QString &tableName)
{
    return QStringLiteral("Select Distinct WaterOut From ") + flowTable(tableName)
           + QStringLiteral(" Order by WaterOut");
}

QString flowRange(const QString &tableName)
{
    // An aggregate without Group by gives one row even for an empty table, with both values NULL.
    return QStringLiteral("Select Max(WaterOut) As MaxW, Min(WaterOut) As MinW From ")
           + flowTable(tableName) + u' ';
}

QString rowsAtFlow(const QString &tableName)
{
    return QStringLiteral("Select * From ") + flowTable(tableName) + QStringLiteral(" Where(WaterOut=?)");
}

QString catalogueFlowTest(const QString &tableName)
{
    return QStringLiteral("Select * From ") + flowTable(tableName) + QStringLiteral(" Where(WaterOut=?);");
}

QString pressureRangeAtFlow(const QString &tableName)
{
    // At a flow no pump has, this still gives one row, holding NULLs, so a row coming back does
    // not show that the flow exists.
    return QStringLiteral("Select Max(Psi) As MaxW, Min(Psi) As MinW From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?);");
}

QString pressureRangeAtTwoFlows(const QString &tableName)
{
    return QStringLiteral("Select Max(Psi) As MaxW, Min(Psi) As MinW From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?)or(WaterOut=?);");
}

QString rowsAtUpperFlow(const QString &tableName)
{
    // The rows share one WaterOut, so IdPump alone decides their order.
    return QStringLiteral("Select * From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?) Order by IdPump, WaterOut;");
}

QString rowsAtExactFlow(const QString &tableName)
{
    return QStringLiteral("Select * From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?)  Order by IdPump, WaterOut;");
}

QString pairedRows(const QString &tableName)
{
    const QString o = flowTable(tableName);
    const QString a = flowTableAlias(tableName);
    // The first '?' binds to the table itself, the second to its alias. A pump lacking a row at
    // either flow drops out of the inner join.
    return QStringLiteral("SELECT ") + o + QStringLiteral(".IdPump, ") + o + QStringLiteral(".WaterOut As WaterOut1, ")
           + o + QStringLiteral(".PSI As PSI1, ") + o + QStringLiteral(".Ok As OK1, ") + a
           + QStringLiteral(".WaterOut As WaterOut2, ") + a + QStringLiteral(".PSI As PSI2, ") + a
           + QStringLiteral(".Ok As OK2  FROM ") + o + QStringLiteral(" INNER JOIN ") + o + QStringLiteral(" AS ") + a
           + QStringLiteral(" ON ") + o + QStringLiteral(".IdPump = ") + a + QStringLiteral(".IdPump  WHERE ((") + o
           + QStringLiteral(".WaterOut = ?) AND (") + a + QStringLiteral(".WaterOut = ?)) Order by ") + o
           + QStringLiteral(".IdPump, ") + o + QStringLiteral(".WaterOut; ");
}

QString pairedRowsOfGroup(const QString &tableName)
{
    const QString o = flowTable(tableName);
    const QString a = flowTableAlias(tableName);
    // Cate is tested on the first copy alone, and its '?' is bound third.
    return QStringLiteral("SELECT    ") + o + QStringLiteral(".IdPump, ") + o + QStringLiteral(".Cate, ") + o
           + QStringLiteral(".WaterOut As WaterOut1, ") + o + QStringLiteral(".PSI As PSI1, ") + o
           + QStringLiteral(".Ok As Ok1, ") + a + QStringLiteral(".WaterOut As WaterOut2, ") + a
           + QStringLiteral(".PSI As PSI2, ") + a + QStringLiteral(".Ok As Ok2  FROM ") + o + QStringLiteral(" INNER JOIN ")
           + o + QStringLiteral(" AS ") + a + QStringLiteral(" ON ") + o + QStringLiteral(".IdPump = ") + a
           + QStringLiteral(".IdPump  WHERE ((") + o + QStringLiteral(".WaterOut = ?)AND(") + a
           + QStringLiteral(".WaterOut = ?)AND(") + o + QStringLiteral(".Cate = ?)) Order by ") + o
           + QStringLiteral(".IdPump, ") + o + QStringLiteral(".WaterOut;  ");
}

} // namespace FlowStatements
