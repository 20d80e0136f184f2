#pragma once

#include "statements.h"

#include <QList>
#include <QString>

// Every statement builder, so that a test can run each of them.
struct StatementBuilder
{
    const char *name;
    QString (*build)(const QString &tableName);
};

inline const QList<StatementBuilder> &statementBuilders()
{
    static const QList<StatementBuilder> builders{
        {"distinctFlows", &Statements::distinctFlows},
        {"flowRange", &Statements::flowRange},
        {"rowsAtFlow", &Statements::rowsAtFlow},
        {"catalogueFlowTest", &Statements::catalogueFlowTest},
        {"pressureRangeAtFlow", &Statements::pressureRangeAtFlow},
        {"pressureRangeAtTwoFlows", &Statements::pressureRangeAtTwoFlows},
        {"rowsAtUpperFlow", &Statements::rowsAtUpperFlow},
        {"rowsAtExactFlow", &Statements::rowsAtExactFlow},
        {"pumpRow", &Statements::pumpRow},
        {"pumpGroup", &Statements::pumpGroup},
        {"pairedRows", &Statements::pairedRows},
        {"pairedRowsOfGroup", &Statements::pairedRowsOfGroup},
    };
    return builders;
}
