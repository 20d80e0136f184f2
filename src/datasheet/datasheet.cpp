#include "datasheet.h"

#include "catalogueconnection.h"
#include "dataset.h"
#include "statements.h"

#include <QSqlDatabase>

#include <cmath>

namespace {

const QString noData = QStringLiteral("بدون داده");

QString withUnit(double value, int decimals, const QString &unit)
{
    return Datasheet::figure(value, decimals) + u' ' + unit;
}

} // namespace

const std::array<QString, 6> &Datasheet::headings()
{
    static const std::array<QString, 6> names = {QStringLiteral("مدل پمپ"), QStringLiteral("مكش"),
                                                 QStringLiteral("رانش"),    QStringLiteral("پروانه"),
                                                 QStringLiteral("قدرت"),    QStringLiteral("جريان")};
    return names;
}

std::optional<SystemCurve> Datasheet::system() const
{
    if (!SystemCurve::isValid(dutyFlow, dutyHead, staticHead))
        return std::nullopt;
    return SystemCurve(dutyFlow, dutyHead, staticHead);
}

std::optional<OperatingPoint> Datasheet::operating() const
{
    const std::optional<SystemCurve> s = system();
    if (!s)
        return std::nullopt;
    return OperatingPoint::solve(pump.curve, *s, pump.rating);
}

QString Datasheet::figure(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("?");
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 1 - int(text.contains(u'.')))
        text.remove(0, 1);   // no "-0.0"
    return text;
}

std::vector<Datasheet::Line> Datasheet::dutyLines() const
{
    return {
        {QStringLiteral("دبی خواسته‌شده"), withUnit(dutyFlow, 2, QStringLiteral("m³/h"))},
        {QStringLiteral("فشار خواسته‌شده"), withUnit(dutyHead, 2, QStringLiteral("m"))},
        {QStringLiteral("ارتفاع استاتیک"), withUnit(staticHead, 2, QStringLiteral("m"))},
    };
}

std::vector<Datasheet::Line> Datasheet::operatingLines() const
{
    if (!system())
        return {{QStringLiteral("نقطه کارکرد"), QStringLiteral("نقطه کار نامعتبر است")}};
    const std::optional<OperatingPoint> o = operating();
    if (!o)
        return {{QStringLiteral("نقطه کارکرد"), QStringLiteral("منحنی پمپ و منحنی سیستم یکدیگر را قطع نمی‌کنند")}};

    const auto orNone = [](const std::optional<double> &v, int decimals, const QString &unit,
                           const QString &none = noData) {
        return v ? withUnit(*v, decimals, unit) : none;
    };
    std::vector<Line> lines = {
        {QStringLiteral("دبی کارکرد"), withUnit(o->flow, 2, QStringLiteral("m³/h"))},
        {QStringLiteral("ارتفاع کارکرد"), withUnit(o->head, 2, QStringLiteral("m"))},
        {QStringLiteral("نسبت به دبی بهترین راندمان"), orNone(o->percentOfBestEfficiencyFlow, 0, QStringLiteral("% QBep"))},
        {QStringLiteral("راندمان پمپ"), orNone(o->eta, 1, QStringLiteral("%"), QStringLiteral("بدون داده راندمان"))},
        {QStringLiteral("توان محور"), orNone(o->shaftPower, 2, QStringLiteral("kW"), QStringLiteral("بدون داده توان"))},
        {QStringLiteral("بار موتور"), orNone(o->motorLoad, 0, QStringLiteral("%"), QStringLiteral("بدون داده توان"))},
    };
    QString region = noData;
    if (o->inPreferredRegion)
        region = *o->inPreferredRegion ? QStringLiteral("درون محدوده مطلوب")
                                       : QStringLiteral("بیرون از محدوده مطلوب");
    lines.push_back({QStringLiteral("محدوده 70 تا 120 % QBep"), region});
    return lines;
}

QString Datasheet::pdfFileName() const
{
    QString name = values[0].trimmed();
    // A model name such as "WKL 100/2" holds a folder separator.
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            c = u'-';
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("pump");
    return name + QStringLiteral(".pdf");
}

QString Datasheet::readDataNote(const CatalogueConnection &connection)
{
    if (!connection.isOpen())
        return {};
    // Table names compare without regard to case: PostgreSQL folds the
    // unquoted name to lower case.
    if (!connection.database().tables(QSql::Tables).contains(Statements::aboutTable, Qt::CaseInsensitive))
        return {};
    const QString topic = QStringLiteral("Data");
    Dataset rows(QStringLiteral("Q_DataNote"), connection);
    rows.setSql(Statements::aboutRows());
    rows.open({topic, topic, topic, topic});
    if (rows.isEmpty())
        return {};
    return rows.fieldAsText(QStringLiteral("Text")).trimmed();
}
