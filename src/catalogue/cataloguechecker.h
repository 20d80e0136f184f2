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

namespace CatalogueChecker {
// Throws PlatformError when the file cannot be opened as a catalogue.
QList<CatalogueFinding> check(const QString &file);
}
