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

} // namespace TestCatalogue
