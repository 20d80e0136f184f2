#include "systemcurve.h"

#include <cmath>
#include <stdexcept>

SystemCurve::SystemCurve(double dutyFlow, double dutyHead, double staticHead)
    : m_dutyFlow(dutyFlow), m_dutyHead(dutyHead), m_staticHead(staticHead)
{
    if (!isValid(dutyFlow, dutyHead, staticHead))
        throw std::invalid_argument("system curve: the duty flow must be above 0 and every figure finite");
    m_k = (dutyHead - staticHead) / (dutyFlow * dutyFlow);
}

bool SystemCurve::isValid(double dutyFlow, double dutyHead, double staticHead)
{
    return std::isfinite(dutyFlow) && dutyFlow > 0 && std::isfinite(dutyHead) && std::isfinite(staticHead)
           && std::isfinite((dutyHead - staticHead) / (dutyFlow * dutyFlow));
}

double SystemCurve::headAt(double q) const
{
    const double ratio = q / m_dutyFlow;
    return m_staticHead + (m_dutyHead - m_staticHead) * ratio * ratio;
}
