#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Builds small catalogue files for tests: one series' pump table and flow
// table in a fresh SQLite file.
namespace TestCatalogue {

struct Pump
{
    int id;
    int cate;
    QVariant model;
    QVariant suction = {};
    QVariant discharge = {};
    QVariant impeller = {};
    QVariant power = {};
    QVariant current = {};
};

struct Point
{
    int id;
    double flow;
    double psi;
    int ok;
    int cate;
};

// Adds the series' two tables to the file (created when missing).
void addSeries(const QString &file, const QString &table, const QList<Pump> &pumps,
               const QList<Point> &points);

// Runs any statements on the file (for faults a test wants to plant).
void exec(const QString &file, const QStringList &statements);

// A fault planted in a series' flow table: values the selection cannot use
// (NaN and infinity as text and stored, below zero, empty, text) in the row
// of pump 2 at flow 10, or a missing column. change holds statements with %1
// for the series' pump table. readSays is part of the message that reading
// the flow table gives (after "<table>_Out: "), naming column and pump;
// checkSays is part of the checker's finding.
struct FlowTableDamage
{
    const char *name;
    QStringList change;
    QString readSays;
    QString checkSays;
};

// Every damage, for a series with a row of pump 2 at flow 10 and heads that
// fall with flow.
QList<FlowTableDamage> flowTableDamages();

} // namespace TestCatalogue
