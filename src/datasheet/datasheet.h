#pragma once

#include "operatingpoint.h"
#include "pumpcurvereader.h"
#include "systemcurve.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class CatalogueConnection;

// Everything a pump's datasheet shows, whichever way it is shown (the result
// sheet, its PDF, norvela-select --pdf): the trail of categories, the six
// fields of the pump's row, the duty point as typed, the static head of the
// system curve, the pump's curve and rating, the catalogue's data note and
// the date. The operating point is worked out from these on request, by the
// curve model, so every view shows the same figures.
struct Datasheet
{
    std::array<QString, 6> trail;
    // PumpModel, M_In, R_In, Parvaneh, HP and A as the catalogue writes them.
    std::array<QString, 6> values;
    double dutyFlow = 0;     // m³/h
    double dutyHead = 0;     // m
    double staticHead = 0;   // m
    PumpCurveRecord pump;
    QString dataNote;
    QDate date;
    QImage picture;

    // Whose choice the pump is: the catalogue's first choice or the user's,
    // as the sheet labels it; empty when the sheet lists no candidates.
    QString choiceNote;
    // The candidate list as the sheet shows it, for the PDF's small table:
    // its column headings and its rows, each marked when it is the pump shown
    // or the catalogue's first choice, or a near miss.
    struct CandidateRow
    {
        QStringList cells;
        bool shown = false;
        bool firstChoice = false;
        bool meets = true;
        // The colour of its efficiency class; invalid without one.
        QColor classColour;
    };
    QStringList candidateHeadings;
    std::vector<CandidateRow> candidates;

    // The headings of the six fields, in the order of values.
    static const std::array<QString, 6> &headings();

    // The system curve through the duty point; empty when the duty point or
    // the static head cannot make one (a flow of 0, a number that is not
    // finite).
    std::optional<SystemCurve> system() const;
    // Where the pump's curve meets the system curve; empty when they do not
    // meet within the pump's rows or there is no system curve.
    std::optional<OperatingPoint> operating() const;

    // One line of figures: a Persian label and its value.
    struct Line
    {
        QString label;
        QString value;
    };
    std::vector<Line> dutyLines() const;
    // The operating point's figures; a figure the catalogue gives nothing to
    // work out says so. With no operating point, one line that says why.
    std::vector<Line> operatingLines() const;

    // The model name made safe as a file name: "<model>.pdf".
    QString pdfFileName() const;

    // The Text of the catalogue's About row "Data", trimmed; empty when the
    // catalogue has no About table or no such row.
    static QString readDataNote(const CatalogueConnection &connection);

    // A figure with the given number of decimals, '.' as the separator.
    static QString figure(double value, int decimals);
};
