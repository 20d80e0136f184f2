/*
 * Turns doubles into text and typed text into doubles, with '.' as the decimal separator whatever
 * the user's locale. Both parsers follow one path: the throwing one calls the one that reports
 * through a flag, so they accept the same input.
 */
#include "numbertext.h"

#include "platformerror.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace NumberText {

QString formatGeneral(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 gives 0.3, not
    // 0.30000000000000004.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    // Qt writes 1e+20 and 1.5e-06; the program's own form is 1E20 and 1.5E-6.
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    QString sign;
    if (exponent.startsWith(u'+') || exponent.startsWith(u'-')) {
        if (exponent.startsWith(u'-'))
            sign = QStringLiteral("-");
        exponent.remove(0, 1);
    }
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return mantissa + u'E' + sign + exponent;
}

QString conversionErrorMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

// The result 0 is also a valid number, so callers must look at ok, which may not be null.
double tryParseUserFloat(const QString &text, bool *ok)
{
    *ok = false;
    QString latin;
    latin.reserve(text.size());
    // Persian and Arabic-Indic digits and the Arabic decimal separator become ASCII: U+06F1 U+066B
    // U+06F5 is read as 1.5.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            latin.append(QChar(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            latin.append(QChar(u'0' + (u - 0x0660)));
        else if (u == 0x066B)
            latin.append(u'.');
        else
            latin.append(c);
    }
    latin = latin.trimmed();
    // Accepts "5." and ".5" but refuses "1,000", "inf" and "nan".
    static const QRegularExpression form(
        QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    if (!form.match(latin).hasMatch())
        return 0;
    // The C locale: the separator is '.', whatever the user's locale says.
    bool converted = false;
    const double value = QLocale::c().toDouble(latin, &converted);
    // "1e999" fits the form but is too large for a double, so it is refused here.
    if (!converted || !std::isfinite(value))
        return 0;
    *ok = true;
    return value;
}

double parseUserFloat(const QString &text)
{
    bool ok = false;
    const double value = tryParseUserFloat(text, &ok);
    if (!ok)
        throw PlatformError(conversionErrorMessage(text));
    return value;
}

} // namespace NumberText
