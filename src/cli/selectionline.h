#pragma once

#include <QByteArray>
#include <QString>

class TDataModule1;
struct Datasheet;

// One selection as a newly opened duty-point dialog runs it: the show step,
// leaving the flow box with the flow text (the bracketing), the pressure
// text, confirm. Nothing is carried over from an earlier selection: the
// hidden bracketing fields start empty.
//
// The result is one line of JSON (UTF-8, ending in a newline) with the keys
// outcome, text, focus, IdPump, PumpModel, M_In, R_In, Parvaneh, HP, A,
// class, hint, colour, left, right, minFlow, maxFlow. A statement the
// catalogue rejects, or a catalogue value the selection cannot use, gives the
// outcome "database-error" with its message, which is also put in
// *databaseError when given (left as it was otherwise).
//
// For a pump the line ends with the member "operating": where the pump's
// curve meets the system curve through the duty point with the given static
// head, {"flow","head","bepPercent","eta","p2","motorLoadPercent"}; a member
// the catalogue gives nothing to work out is left out, and so is "operating"
// when the curves do not meet. A curve the catalogue holds values of that the
// curve model cannot use leaves "operating" out and is reported through
// *databaseError.
namespace SelectionLine {

struct Operating
{
    double staticHead = 0;
    // Filled with the pump's datasheet for a pump outcome, when given.
    Datasheet *datasheet = nullptr;
};

QByteArray run(TDataModule1 &dataModule, const QString &table, const QString &flow, const QString &pressure,
               QString *databaseError = nullptr, const Operating &operating = {});

}
