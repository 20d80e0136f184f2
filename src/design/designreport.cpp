/*
 * Draws a pump set's curves into an image and lays out a booster design as an A4 PDF. reportPdf
 * builds one HTML string from the design's summary and a block per step, which a QTextDocument
 * then paginates onto the PDF writer. When a pump is chosen, its check takes the same step layout
 * and setChart supplies the picture, handed to the document as a resource. writeReport passes
 * SafeFile the finished bytes, so the target file is not involved until the PDF is complete.
 */
#include "designreport.h"

#include "safefile.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace Design {

namespace {

// 12.5 with two decimals and the unit "m" gives "12.50 m"; an empty unit leaves no trailing space.
QString value(const Quantity &q)
{
    QString text = QString::number(q.value, 'f', q.decimals);
    if (!q.unit.isEmpty())
        text += u' ' + q.unit;
    return text;
}

// Labels, formulas and notes are plain text: a "<" in a formula would otherwise be read as the
// start of a tag.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// A "nice" step for an axis that spans `range` in about `ticks` steps.
double niceStep(double range, int ticks)
{
    // Takes the first of 1, 2, 2.5, 5 and 10 times the power of ten that is not below the raw
    // step. A range of 130 in 8 ticks gives raw 16.25 and power 10; 10 is too small, so the step
    // is 20. The range must be above zero for the logarithm to be finite.
    const double raw = range / ticks;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    // For a finite positive range the loop has normally returned by now; this covers rounding in
    // log10 and pow.
    return 10 * power;
}

QString stepHtml(const Step &s)
{
    QString html = QStringLiteral("<h3>%1</h3>").arg(esc(s.title));
    html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'>");
    for (const Quantity &q : s.inputs) {
        // A non-empty text marks an input whose label stands alone across both columns, with no
        // number beside it.
        if (!q.text.isEmpty())
            html += QStringLiteral("<tr><td colspan='2'>%1</td></tr>").arg(esc(q.label));
        else
            html += QStringLiteral("<tr><td width='60%'>%1</td><td dir='ltr'>%2</td></tr>").arg(esc(q.label), esc(value(q)));
    }
    html += QStringLiteral("</table>");
    // Both strings go in through one arg call, which substitutes in a single pass, so a percent
    // sign with a digit inside the formula is not taken for a marker.
    html += QStringLiteral("<p>فرمول:</p><p dir='ltr' align='left'>%1<br/>%2</p>").arg(esc(s.formula), esc(s.working));
    html += QStringLiteral("<p>مأخذ: <span dir='ltr'>%1</span></p>").arg(esc(s.source));
    html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%' bgcolor='#eef3fb'>");
    for (const Quantity &q : s.results)
        html += QStringLiteral("<tr><td width='60%'><b>%1</b></td><td dir='ltr'><b>%2</b></td></tr>").arg(esc(q.label), esc(value(q)));
    html += QStringLiteral("</table>");
    for (const QString &note : s.notes)
        html += QStringLiteral("<p><i>%1</i></p>").arg(esc(note));
    return html;
}

} // namespace

QImage setChart(const SetCheck &c, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The axis reaches at least a fifth past the duty flow, which keeps the duty ring off the
    // right edge: a last flow of 40 and a duty flow of 50 give 60. A set with no last flow counts
    // as 1.
    double maxQ = std::max(c.set.lastFlow().value_or(1), c.system.dutyFlow() * 1.2);
    double maxH = 0;
    for (const CurvePoint &pt : c.set.points())
        maxH = std::max(maxH, pt.head);
    maxH = std::max({maxH, c.system.headAt(maxQ), c.system.dutyHead() * 1.2}) * 1.05;
    const double qStep = niceStep(maxQ, 8);
    const double hStep = niceStep(maxH, 8);
    // Rounding up to whole steps puts the last grid line on the frame: 130 with a step of 20
    // becomes 140.
    maxQ = std::ceil(maxQ / qStep) * qStep;
    maxH = std::ceil(maxH / hStep) * hStep;

    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels so that the text follows the image height, whatever the screen's resolution:
    // 800 gives 17, and small images stop at 11.
    font.setPixelSize(std::max(11, size.height() / 45));
    p.setFont(font);
    const QFontMetrics fm(font);
    // The left margin fits a four-digit head label. The space under the plot holds three rows, the
    // flow numbers, the axis title and the legend, so a further row there needs a larger deduction
    // from the height.
    const QRectF plot(fm.horizontalAdvance(QStringLiteral("0000")) + 16, 12,
                      size.width() - fm.horizontalAdvance(QStringLiteral("0000")) - 40, size.height() - 4 * fm.height() - 30);
    // Maps flow and head to pixels. The head is subtracted from the bottom edge because y grows
    // downwards in an image.
    auto at = [&](double q, double h) {
        return QPointF(plot.left() + q / maxQ * plot.width(), plot.bottom() - h / maxH * plot.height());
    };

    p.setPen(QPen(QColor(220, 220, 220), 1));
    // The small tolerance keeps the last line when repeated adding of a fractional step lands just
    // above maxQ.
    for (double q = 0; q <= maxQ + 1e-9; q += qStep)
        p.drawLine(at(q, 0), at(q, maxH));
    for (double h = 0; h <= maxH + 1e-9; h += hStep)
        p.drawLine(at(0, h), at(maxQ, h));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(plot);
    for (double q = 0; q <= maxQ + 1e-9; q += qStep) {
        const QPointF x = at(q, 0);
        p.drawText(QRectF(x.x() - 40, x.y() + 4, 80, fm.height()), Qt::AlignHCenter, QString::number(q));
    }
    for (double h = 0; h <= maxH + 1e-9; h += hStep) {
        const QPointF y = at(0, h);
        p.drawText(QRectF(0, y.y() - fm.height() / 2.0, plot.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(h));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height()), Qt::AlignRight,
               QStringLiteral("Q (m³/h)"));
    p.drawText(QRectF(plot.left() + 6, plot.top() + 4, 200, fm.height()), Qt::AlignLeft, QStringLiteral("H (m)"));

    auto curve = [&](const PumpCurve &pc, const QColor &colour, Qt::PenStyle style) {
        // front() below needs at least one point, so an empty curve is left out.
        if (pc.isEmpty())
            return;
        QPainterPath path(at(pc.points().front().flow, pc.points().front().head));
        for (const CurvePoint &pt : pc.points())
            path.lineTo(at(pt.flow, pt.head));
        p.setPen(QPen(colour, 2.5, style));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    // Later curves cover earlier ones, so the full set stays visible wherever curves coincide.
    curve(c.single, QColor(120, 120, 120), Qt::DashLine);
    curve(c.oneOut, QColor(230, 120, 0), Qt::SolidLine);
    curve(c.set, QColor(0, 51, 153), Qt::SolidLine);

    QPainterPath system(at(0, c.system.headAt(0)));
    // A hundred chords across the axis. The loop stops at the first sample above the top, which
    // can happen near the right end because maxQ was rounded up after maxH had been measured at
    // the smaller flow.
    for (int i = 1; i <= 100; ++i) {
        const double q = maxQ * i / 100;
        const double h = c.system.headAt(q);
        if (h > maxH)
            break;
        system.lineTo(at(q, h));
    }
    p.setPen(QPen(QColor(0, 140, 60), 2.5));
    p.drawPath(system);

    auto mark = [&](double q, double h, const QColor &colour) {
        p.setPen(QPen(colour, 2));
        p.setBrush(colour);
        p.drawEllipse(at(q, h), 5, 5);
    };
    // Both operating points are optional; without one its dot is simply left out.
    if (c.point)
        mark(c.point->flow, c.point->head, QColor(0, 51, 153));
    if (c.oneOutPoint)
        mark(c.oneOutPoint->flow, c.oneOutPoint->head, QColor(230, 120, 0));
    // The duty point last, as a ring, so that an operating point on it does
    // not hide it.
    p.setPen(QPen(Qt::red, 2.5));
    // mark leaves its fill colour on the painter; without this reset the ring would be a filled
    // disc.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at(c.system.dutyFlow(), c.system.dutyHead()), 8, 8);

    // The legend, in one row under the axis. With two duty pumps the one-out
    // curve is the single pump's curve, and with one there is no one-out.
    QList<std::pair<QString, QColor>> legend{{QStringLiteral("%1 پمپ").arg(c.duty), QColor(0, 51, 153)}};
    // The colours must match those given to the curves above. Three duty pumps give five entries;
    // two or one give four.
    if (c.duty > 1)
        legend.append({QStringLiteral("%1 پمپ (یکی خارج)").arg(c.duty - 1), QColor(230, 120, 0)});
    if (c.duty != 2)
        legend.append({QStringLiteral("یک پمپ"), QColor(120, 120, 120)});
    legend.append({QStringLiteral("سیستم"), QColor(0, 140, 60)});
    legend.append({QStringLiteral("نقطه کار"), Qt::red});
    double x = plot.left();
    const double y = plot.bottom() + 2 * fm.height() + 10;
    for (const auto &[text, colour] : legend) {
        p.setPen(QPen(colour, 3));
        p.drawLine(QPointF(x, y + fm.height() / 2.0), QPointF(x + 20, y + fm.height() / 2.0));
        p.setPen(Qt::black);
        // Persian labels read right to left, their digits and brackets too.
        p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(QRectF(x + 24, y, fm.horizontalAdvance(text) + 2, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   text);
        p.setLayoutDirection(Qt::LeftToRight);
        // Moves past the 20-pixel line sample with its gap and the text, then leaves 16 pixels
        // before the next entry.
        x += 24 + fm.horizontalAdvance(text) + 16;
    }
    return image;
}

QByteArray reportPdf(const Result &design, const std::optional<ChosenPump> &pump)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the document and the writer while the buffer is still open, so
        // the bytes are complete before they are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(150);
        writer.setTitle(QStringLiteral("طراحی بوستر پمپ"));
        writer.setCreator(QStringLiteral("Norvela"));

        QTextDocument doc;
        QFont font(QStringLiteral("Noto Sans Arabic"));
        font.setPointSizeF(10);
        doc.setDefaultFont(font);
        // defaultTextOption returns a copy, so the changed option has to be set back.
        QTextOption option = doc.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        doc.setDefaultTextOption(option);

        QString html = QStringLiteral("<html><body dir='rtl'>");
        html += QStringLiteral("<h2 align='center' style='color:#003399'>طراحی بوستر پمپ</h2>");
        // Each arg call fills the lowest markers still left, so the chain must keep the order of
        // the numbers: peak flow and head, duty, standby, the jockey words, then the figures per
        // pump.
        html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='4' width='100%' bgcolor='#dce6f5'>"
                               "<tr><td>آبدهی حداکثر</td><td dir='ltr'>%1 m³/h</td></tr>"
                               "<tr><td>فشار لازم</td><td dir='ltr'>%2 m</td></tr>"
                               "<tr><td>پمپ‌ها</td><td>%3 اصلی، %4 رزرو%5</td></tr>"
                               "<tr><td><b>نقطه کار هر پمپ</b></td><td dir='ltr'><b>%6 m³/h @ %7 m</b></td></tr>")
                    .arg(QString::number(design.peakFlow, 'f', 1), QString::number(design.head, 'f', 1))
                    .arg(design.duty)
                    .arg(design.standby)
                    .arg(design.jockey ? QStringLiteral("، یک پمپ جاکی") : QString())
                    .arg(QString::number(design.perPumpFlow, 'f', 2), QString::number(design.perPumpHead, 'f', 1));
        // Whoever fills the Result must set jockeyHead together with jockeyFlow: the head is
        // dereferenced on the flow's test alone.
        if (design.jockeyFlow)
            html += QStringLiteral("<tr><td>پمپ جاکی</td><td dir='ltr'>%1 m³/h @ %2 m</td></tr>")
                        .arg(QString::number(*design.jockeyFlow, 'f', 2), QString::number(*design.jockeyHead, 'f', 1));
        if (design.tankLitres)
            html += QStringLiteral("<tr><td>حجم مخزن تحت فشار</td><td dir='ltr'>%1 l</td></tr>").arg(*design.tankLitres);
        html += QStringLiteral("</table>");
        for (const Step &s : design.steps)
            html += stepHtml(s);
        if (pump) {
            html += stepHtml(checkStep(pump->check, pump->name, design.peakFlow));
            // The URL must equal the img source below, for that is how the document finds the
            // picture without a file. Shown 480 wide, the 1200 pixels give 2.5 image pixels per
            // layout unit, which keeps the lines sharp in print.
            doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart://set")),
                            setChart(pump->check, QSize(1200, 800)));
            html += QStringLiteral("<p align='center'><img src='chart://set' width='480'/></p>");
        }
        html += QStringLiteral("</body></html>");
        doc.setHtml(html);
        doc.print(&writer);
    }
    return bytes;
}

std::optional<QString> writeReport(const QString &fileName, const Result &design, const std::optional<ChosenPump> &pump)
{
    return SafeFile::write(fileName, reportPdf(design, pump));
}

} // namespace Design
