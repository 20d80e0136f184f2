#pragma once

#include <QString>
#include <array>

// The state of the current selection, held for the whole run and shared by
// the category screens, the duty-point dialog and the result sheet.
struct SelectionContext
{
    // The chosen series' pump table; the flow table is TableName + "_Out".
    // Every category choice writes it; it is never cleared.
    QString TableName;
    // Captions chosen at levels 1 to 6 (index 0 is TrailCaption1). The tree
    // is five levels deep, so the sixth is always empty.
    std::array<QString, 6> TrailCaption;
    // Smallest and largest catalogue flow of the series (m³/h), written each
    // time the duty-point dialog opens.
    double MinFlow = 0;
    double MaxFlow = 0;

    void clearTrail(int fromLevel = 1)
    {
        for (int level = fromLevel; level <= 6; ++level)
            TrailCaption[size_t(level - 1)].clear();
    }
};
