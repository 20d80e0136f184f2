#pragma once

#include "statements.h"

#include <QList>
#include <QString>

// Every statement the program sends, so that a test can run each of them.
struct StatementBuilder
{
    const char *name;
    QString (*build)(const QString &tableName);
    bool fromIndex;   // answered from an index, not by reading the table in full
};

inline const QList<StatementBuilder> &statementBuilders()
{
    static const QList<StatementBuilder> builders{
        {"flowTableRows", &Statements::flowTableRows, false},
        {"pumpCurveRows", &Statements::pumpCurveRows, true},
        {"seriesCurveRows", &Statements::seriesCurveRows, false},
        {"seriesPumpRows", &Statements::seriesPumpRows, false},
        {"pumpRow", &Statements::pumpRow, true},
        {"pumpGroup", &Statements::pumpGroup, true},
    };
    return builders;
}
