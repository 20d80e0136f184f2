/*
 * Builds the SQL texts for the catalogue. SQL cannot bind a table name as a parameter, so the
 * series builders paste it in, and each passes it through one check first, directly or by way of
 * the flow table's name. Values stay as '?' for the caller to bind.
 */
#include "statements.h"

#include "platformerror.h"

#include <QRegularExpression>

namespace Statements {

bool isValidTableName(const QString &tableName)
{
    // The characters allowed leave no room for a quote, space or semicolon, so the name can be
    // pasted unquoted. \z also refuses a trailing line break, which $ would let through.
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
    // Takes the pump table's name, not its own result: "T_Pump12" gives "T_Pump12_Out", whose
    // letters would fail the check.
    return checkedTableName(tableName) + QStringLiteral("_Out");
}

QString flowTableRows(const QString &tableName)
{
    return QStringLiteral("Select IdPump, WaterOut, PSI, Ok, Cate From ") + flowTable(tableName);
}

QString pumpCurveRows(const QString &tableName)
{
    return QStringLiteral("SELECT * FROM ") + flowTable(tableName)
           + QStringLiteral(" WHERE IdPump = ? ORDER BY WaterOut");
}

QString seriesCurveRows(const QString &tableName)
{
    return QStringLiteral("SELECT * FROM ") + flowTable(tableName) + QStringLiteral(" ORDER BY IdPump, WaterOut");
}

QString seriesPumpRows(const QString &tableName)
{
    return QStringLiteral("SELECT * FROM ") + checkedTableName(tableName) + QStringLiteral(" ORDER BY IdPump");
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

QString aboutRows()
{
    // Without ORDER BY the rows come in no promised order, so Topic has to tell them apart.
    return QStringLiteral("SELECT Topic, Text FROM ") + aboutTable
           + QStringLiteral(" WHERE Topic IN (?, ?, ?, ?)");
}

} // namespace Statements
