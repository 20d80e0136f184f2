#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

// Why a pump does not serve a duty point, or serves it less well.
struct CandidateReason
{
    enum class Code {
        HeadLow,        // its head at the flow is below the pressure; shortfall in m
        BeyondCurve,    // the flow lies outside the pump's rows
        MotorOverload,  // the shaft power at the flow exceeds the motor's rating
        OffBep,         // outside 70–120 % of QBep: a warning, the pump still serves
    };

    Code code = Code::HeadLow;
    double shortfall = 0;   // m, for HeadLow only

    // "head-low", "beyond-curve", "motor-overload", "off-bep".
    QString name() const;
    // The Persian line the windows show.
    QString text() const;
    bool isWarning() const { return code == Code::OffBep; }
};

// One pump at a duty point. A figure the catalogue gives nothing to work it
// from is empty, never guessed.
struct Candidate
{
    QString table;   // the series' pump table
    qint64 idPump = 0;
    QString model;   // PumpModel as stored
    // Its head at the flow on its own curve; empty when the flow lies
    // outside its rows.
    std::optional<double> head;
    bool meets = false;   // head ≥ pressure
    // The pump the matching picks for the series (the sheet's default).
    bool firstChoice = false;
    std::optional<double> marginMetres;       // head − pressure
    std::optional<double> marginPercent;      // 100·(head − pressure)/pressure
    std::optional<double> bepPercent;         // 100·flow/QBep
    std::optional<qint32> efficiencyClass;    // Ok at the lower catalogue flow
    std::optional<double> motorLoadPercent;   // 100·P2/HP at the flow
    QList<CandidateReason> reasons;

    bool has(CandidateReason::Code code) const;
    bool overloaded() const { return has(CandidateReason::Code::MotorOverload); }
    bool offBep() const { return has(CandidateReason::Code::OffBep); }
};

Q_DECLARE_METATYPE(Candidate)
