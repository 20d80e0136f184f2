#pragma once

#include <QString>

// The flow-table questions of the selection written as SQL, with a '?' for
// each flow or group number. The program answers them from FlowTable; the
// tests run these texts on SQLite and compare the rows.
namespace FlowStatements {

// The series' catalogue flows, ascending (SQLite does not promise an order for
// DISTINCT, so it is asked for).
QString distinctFlows(const QString &tableName);
// One row: MaxW, MinW over every flow of the series.
QString flowRange(const QString &tableName);
// Rows at one flow (?): whether the flow is a catalogue flow.
QString rowsAtFlow(const QString &tableName);
// As rowsAtFlow, with a closing ';'.
QString catalogueFlowTest(const QString &tableName);
// MaxW, MinW of the pressure at one flow (?).
QString pressureRangeAtFlow(const QString &tableName);
// MaxW, MinW of the pressure over two flows (?, ?) together.
QString pressureRangeAtTwoFlows(const QString &tableName);
// Every pump's row at one flow (?), in ascending IdPump.
QString rowsAtUpperFlow(const QString &tableName);
QString rowsAtExactFlow(const QString &tableName);
// Each pump's rows at the lower (?) and upper (?) bracketing flow paired:
// IdPump, WaterOut1, PSI1, OK1, WaterOut2, PSI2, OK2, in ascending IdPump.
QString pairedRows(const QString &tableName);
// As pairedRows for one group (lower ?, upper ?, Cate ?), with Cate selected too.
QString pairedRowsOfGroup(const QString &tableName);

} // namespace FlowStatements
