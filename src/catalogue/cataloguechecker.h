#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Checks a catalogue file against what the selection relies on: both tables
// of every series with their columns; every IdPump of a flow table present in
// its pump table, once there; one flow-table row per pump and flow; the same
// Cate in both tables; no empty IdPump, WaterOut, PSI, Ok or Cate; every one
// a finite number, whole where it counts, flows and heads not below zero; a
// head that does not rise with flow.
struct CatalogueFinding
{
    QString table;
    QVariant idPump;   // null when the finding is not about one pump
    QVariant flow;     // null when the finding is not about one flow
    QString problem;

    // One line: table, id, flow and the problem.
    QString toString() const;
};

// What a check found: findings the selection would trip over, and warnings
// about data it reads but an engineer would question.
//
// Warnings: a pump whose rows reach past 1.5 x its best-efficiency flow
// (where the pump table has a QBep column), and a pump whose shaft power at
// one of its flows passes its motor's rating (where the flow table has a P2
// column, the shaft power in kW, to compare with HP, the motor's rated kW).
// A maker's curve ends near 1.3 to 1.4 x QBep and never past the motor.
struct CatalogueReport
{
    QList<CatalogueFinding> findings;
    QList<CatalogueFinding> warnings;

    // What a check prints: a line per finding, then a line per warning,
    // each starting "warning: ".
    QString text() const;
};

namespace CatalogueChecker {
// Throws PlatformError when the file cannot be opened as a catalogue.
CatalogueReport review(const QString &file);
// The findings of review().
QList<CatalogueFinding> check(const QString &file);
}
