#pragma once

#include <QString>

// Every statement the program sends to the catalogue, in one place. Each
// builder takes the series' pump-table name (checked against the catalogue's
// naming rule before it is pasted) and returns the text with a '?' wherever a
// flow, a pump id or a group number goes; those are bound as numbers.
// Flows are in m³/h, pressures in metres of water column.
namespace Statements {

// "T_Pump" followed by digits and underscores, as every series is named.
bool isValidTableName(const QString &tableName);
// Throws PlatformError for a name that breaks the rule.
QString checkedTableName(const QString &tableName);
QString flowTable(const QString &tableName);        // T + "_Out"
QString flowTableAlias(const QString &tableName);   // T + "_Out_1"

// The series' catalogue flows, ascending (SQLite does not promise an order for
// DISTINCT, so it is asked for).
QString distinctFlows(const QString &tableName);
// One row: MaxW, MinW over every flow of the series.
QString flowRange(const QString &tableName);
// Rows at one flow (?): whether the flow is a catalogue flow.
QString rowsAtFlow(const QString &tableName);
// S1: as rowsAtFlow, as the matching sends it.
QString catalogueFlowTest(const QString &tableName);
// S2a: MaxW, MinW of the pressure at one flow (?).
QString pressureRangeAtFlow(const QString &tableName);
// S2b: MaxW, MinW of the pressure over two flows (?, ?) together.
QString pressureRangeAtTwoFlows(const QString &tableName);
// S3 and S4: every pump's row at one flow (?), in ascending IdPump.
QString rowsAtUpperFlow(const QString &tableName);
QString rowsAtExactFlow(const QString &tableName);
// S5: the pump's row of the pump table (IdPump = ?).
QString pumpRow(const QString &tableName);
// S7: Cate of one pump (IdPump = ?).
QString pumpGroup(const QString &tableName);
// S6: each pump's rows at the lower (?) and upper (?) bracketing flow paired:
// IdPump, WaterOut1, PSI1, OK1, WaterOut2, PSI2, OK2, in ascending IdPump.
QString pairedRows(const QString &tableName);
// S8: as S6 for one group (lower ?, upper ?, Cate ?), with Cate selected too.
QString pairedRowsOfGroup(const QString &tableName);

} // namespace Statements
