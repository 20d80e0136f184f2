#pragma once

#include "boosterdesign.h"

#include <QImage>
#include <optional>

// The booster design's report: every input, step, formula, source and result
// in Persian, right to left, and the set's chart once a pump is chosen.
namespace Design {

struct ChosenPump
{
    QString name;
    SetCheck check;
};

// The set's curves: one pump, N pumps, N − 1 pumps, the system curve and
// where they meet.
QImage setChart(const SetCheck &check, const QSize &size);

// The report as PDF bytes (fonts embedded).
QByteArray reportPdf(const Result &design, const std::optional<ChosenPump> &pump);

// Writes the report to a file without ever leaving half a file; the reason
// when it could not, nullopt when it did.
std::optional<QString> writeReport(const QString &fileName, const Result &design,
                                   const std::optional<ChosenPump> &pump);

} // namespace Design
