#pragma once

#include "pumpcurve.h"

#include <optional>

class SystemCurve;

// Where a pump's curve meets the system curve, and the pump's figures there.
// A figure the catalogue gives nothing to work it from is empty, never
// guessed: efficiency, shaft power and NPSHr need those columns on both rows
// around the flow, the share of QBep and the preferred-region verdict need
// QBep, the motor load needs P2 and HP.
struct OperatingPoint
{
    double flow = 0;   // m³/h
    double head = 0;   // m, the pump's head at the flow
    std::optional<double> percentOfBestEfficiencyFlow;   // 100·Q/QBep
    std::optional<double> eta;                           // %
    std::optional<double> shaftPower;                    // P2, kW
    std::optional<double> motorLoad;                     // 100·P2/HP
    std::optional<double> npshr;                         // m
    std::optional<bool> inPreferredRegion;               // 70 % ≤ Q/QBep ≤ 120 %

    // The preferred operating region, in % of the best-efficiency flow.
    static constexpr double preferredLow = 70;
    static constexpr double preferredHigh = 120;

    // The lowest flow at which the pump's head equals the system's head,
    // within the pump's rows; empty when the curves do not meet there
    // ("no intersection").
    static std::optional<OperatingPoint> solve(const PumpCurve &pump, const SystemCurve &system,
                                               const PumpRating &rating = {});

    // The figures at a flow on the pump's curve, which must lie within it.
    static OperatingPoint at(double flow, const PumpCurve &pump, const PumpRating &rating = {});

    // The lowest flow within the pump's rows where the curves meet.
    static std::optional<double> intersection(const PumpCurve &pump, const SystemCurve &system);
};
