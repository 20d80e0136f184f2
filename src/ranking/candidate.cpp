/*
 * Turns a reason's code into a fixed key and a Persian line for the user, and searches a
 * candidate's reasons for a given code.
 */
#include "candidate.h"

#include "numbertext.h"

#include <cmath>

QString CandidateReason::name() const
{
    // With no default branch, compilers can warn when a new code lacks its case; a value outside
    // the enum gives a null string.
    switch (code) {
    case Code::HeadLow:
        return QStringLiteral("head-low");
    case Code::BeyondCurve:
        return QStringLiteral("beyond-curve");
    case Code::MotorOverload:
        return QStringLiteral("motor-overload");
    case Code::OffBep:
        return QStringLiteral("off-bep");
    }
    return QString();
}

QString CandidateReason::text() const
{
    switch (code) {
    // A shortfall of 1.236 reads as 1.24, and one below 0.005 as 0.
    case Code::HeadLow:
        // The shortfall to two decimals, as the sheet shows heads.
        return QStringLiteral("ارتفاع پمپ %1 متر کمتر از فشار خواسته است")
            .arg(NumberText::formatGeneral(std::round(shortfall * 100) / 100));
    case Code::BeyondCurve:
        return QStringLiteral("آبدهي بيرون از منحني پمپ است");
    case Code::MotorOverload:
        return QStringLiteral("الکتروموتور بيش از توان نامي بار مي‌گيرد");
    case Code::OffBep:
        return QStringLiteral("دور از آبدهي بهترين بازده (بيرون از 70 تا 120 درصد)");
    }
    return QString();
}

bool Candidate::has(CandidateReason::Code code) const
{
    for (const CandidateReason &r : reasons)
        if (r.code == code)
            return true;
    return false;
}
