#include "statements.h"

#include "platformerror.h"

#include <QRegularExpression>

namespace Statements {

bool isValidTableName(const QString &tableName)
{
    static const QRegularExpression rule(QStringLiteral(R"(\AT_Pump[0-9_]+\z)"));
    return rule.match(tableName).hasMatch();
}

QString checkedTableName(const QString &tableName)
{
    if (!isValidTableName(tableName))
        throw PlatformError(QStringLiteral("'%1' is not the name of a series table (T_Pump followed by "
                                           "digits and underscores)")
                                .arg(tableName));
    return tableName;
}

QString flowTable(const QString &tableName)
{
    return checkedTableName(tableName) + QStringLiteral("_Out");
}

QString flowTableAlias(const QString &tableName)
{
    return checkedTableName(tableName) + QStringLiteral("_Out_1");
}

QString distinctFlows(const QString &tableName)
{
    return QStringLiteral("Select Distinct WaterOut From ") + flowTable(tableName)
           + QStringLiteral(" Order by WaterOut");
}

QString flowRange(const QString &tableName)
{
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
    return QStringLiteral("Select * From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?) Order by IdPump, WaterOut;");
}

QString rowsAtExactFlow(const QString &tableName)
{
    return QStringLiteral("Select * From ") + flowTable(tableName)
           + QStringLiteral(" Where(WaterOut=?)  Order by IdPump, WaterOut;");
}

QString pumpRow(const QString &tableName)
{
    return QStringLiteral("Select * From ") + checkedTableName(tableName) + QStringLiteral(" Where(IdPump=?);");
}

QString pumpGroup(const QString &tableName)
{
    return QStringLiteral("SELECT Cate FROM ") + checkedTableName(tableName)
           + QStringLiteral("  WHERE (IdPump = ?); ");
}

QString pairedRows(const QString &tableName)
{
    const QString o = flowTable(tableName);
    const QString a = flowTableAlias(tableName);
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
    return QStringLiteral("SELECT    ") + o + QStringLiteral(".IdPump, ") + o + QStringLiteral(".Cate, ") + o
           + QStringLiteral(".WaterOut As WaterOut1, ") + o + QStringLiteral(".PSI As PSI1, ") + o
           + QStringLiteral(".Ok As Ok1, ") + a + QStringLiteral(".WaterOut As WaterOut2, ") + a
           + QStringLiteral(".PSI As PSI2, ") + a + QStringLiteral(".Ok As Ok2  FROM ") + o + QStringLiteral(" INNER JOIN ")
           + o + QStringLiteral(" AS ") + a + QStringLiteral(" ON ") + o + QStringLiteral(".IdPump = ") + a
           + QStringLiteral(".IdPump  WHERE ((") + o + QStringLiteral(".WaterOut = ?)AND(") + a
           + QStringLiteral(".WaterOut = ?)AND(") + o + QStringLiteral(".Cate = ?)) Order by ") + o
           + QStringLiteral(".IdPump, ") + o + QStringLiteral(".WaterOut;  ");
}

} // namespace Statements
