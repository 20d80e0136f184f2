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

// Every row of the flow table with the columns the selection reads: IdPump,
// WaterOut, PSI, Ok, Cate, in the order the table stores them.
QString flowTableRows(const QString &tableName);

// Every column of one pump's rows in the flow table (IdPump = ?), in
// ascending flow: the curve's WaterOut and PSI, and whichever of the optional
// curve columns (Eta, P2, NPSHr) the catalogue has.
QString pumpCurveRows(const QString &tableName);

// Every row and column of the flow table, for the curves of a whole series
// read at once; in ascending IdPump, each pump's rows in ascending flow.
QString seriesCurveRows(const QString &tableName);
// Every row and column of the pump table, in ascending IdPump.
QString seriesPumpRows(const QString &tableName);

// The pump's row of the pump table (IdPump = ?).
QString pumpRow(const QString &tableName);
// Cate of one pump (IdPump = ?).
QString pumpGroup(const QString &tableName);

// The catalogue's notes about itself: table About (Topic, Text).
inline const QString aboutTable = QStringLiteral("About");
// Topic and Text of the About rows whose Topic is one of four bound topics
// (Topic IN (?, ?, ?, ?)).
QString aboutRows();

} // namespace Statements
