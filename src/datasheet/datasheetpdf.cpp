#include "datasheetpdf.h"

#include "datasheet.h"
#include "platformerror.h"
#include "pumpchart.h"
#include "safefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <qcustomplot.h>

#include <algorithm>

namespace {

// At 254 dots per inch one unit of the page is 0.1 mm: an A4 page is
// 2100 × 2970 units and a font of 35 pixels is 3.5 mm high.
constexpr int resolution = 254;
constexpr int pageWidth = 2100;
constexpr int margin = 150;
constexpr int contentWidth = pageWidth - 2 * margin;

const QColor blue(0x00, 0x00, 0xff);
const QColor purple(0x80, 0x00, 0x80);
const QColor grey(0x55, 0x55, 0x55);

QFont font(int size, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans Arabic"));
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// Draws text in a box. Persian text is set right to left at the right of
// the box, anything else left to right at the given side.
void text(QPainter &painter, const QRectF &box, const QString &s, const QFont &f, const QColor &colour,
          Qt::Alignment latinSide = Qt::AlignLeft, int extraFlags = 0)
{
    painter.setFont(f);
    painter.setPen(colour);
    const bool persian = s.isRightToLeft();
    painter.setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    const Qt::Alignment side = persian ? Qt::AlignRight : latinSide;
    painter.drawText(box, int(side | Qt::AlignAbsolute | Qt::AlignVCenter) | extraFlags, s);
}

// Label-and-value lines, the label at the right in Persian, the value to
// its left; returns the height used.
qreal lines(QPainter &painter, const QRectF &area, const QString &title,
            const std::vector<Datasheet::Line> &rows)
{
    constexpr qreal lineHeight = 58;
    const qreal labelWidth = area.width() * 0.52;
    qreal y = area.top();
    text(painter, QRectF(area.left(), y, area.width(), lineHeight), title, font(38, true), blue);
    y += lineHeight + 8;
    for (const Datasheet::Line &row : rows) {
        text(painter, QRectF(area.right() - labelWidth, y, labelWidth, lineHeight), row.label, font(32), Qt::black);
        text(painter, QRectF(area.left(), y, area.width() - labelWidth - 20, lineHeight), row.value, font(32, true),
             purple, Qt::AlignRight);
        y += lineHeight;
    }
    return y - area.top();
}

// The candidate list as a small table: the model at the right, the note at
// the left; the pump shown in bold on a tinted row, near misses in grey.
// Rows that do not fit above `bottom` are counted in a last line. Returns the
// height used.
qreal candidateTable(QPainter &painter, const QRectF &area, const Datasheet &sheet)
{
    constexpr qreal rowHeight = 42;
    // Shares of the width, right to left: model, head, margin, % of BEP,
    // class, motor load, note.
    const qreal shares[7] = {0.17, 0.09, 0.09, 0.11, 0.06, 0.10, 0.38};
    constexpr int classColumn = 4;
    const auto row = [&](qreal y, const QStringList &cells, const QFont &f, const QColor &colour,
                         const QColor &classColour = {}) {
        qreal right = area.right();
        for (int i = 0; i < 7 && i < cells.size(); ++i) {
            const qreal w = area.width() * shares[i];
            const QRectF box(right - w + 6, y, w - 12, rowHeight);
            if (i == classColumn && classColour.isValid()) {
                painter.fillRect(box.adjusted(w * 0.2, 4, -w * 0.2, -4), classColour);
                text(painter, box, cells.at(i), f, Qt::white, Qt::AlignHCenter);
                right -= w;
                continue;
            }
            QString cell = cells.at(i);
            cell.replace(u'\n', u' ');
            cell = QFontMetricsF(f).elidedText(cell, Qt::ElideRight, box.width());
            // The model under its heading at the right, figures centred.
            text(painter, box, cell, f, colour, i == 0 ? Qt::AlignRight : Qt::AlignHCenter);
            right -= w;
        }
    };
    qreal y = area.top();
    text(painter, QRectF(area.left(), y, area.width(), 54), QStringLiteral("پمپ‌های مناسب دیگر و نزدیک‌ترین‌ها"),
         font(34, true), blue);
    y += 58;
    row(y, sheet.candidateHeadings, font(24, true), blue);
    y += rowHeight;
    painter.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 2));
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    const int fits = int((area.bottom() - y) / rowHeight) - 1;
    int drawn = 0;
    for (const Datasheet::CandidateRow &r : sheet.candidates) {
        if (drawn == fits && int(sheet.candidates.size()) > fits)
            break;
        if (r.shown)
            painter.fillRect(QRectF(area.left(), y, area.width(), rowHeight), QColor(0xe8, 0xe8, 0xff));
        row(y, r.cells, font(24, r.shown || r.firstChoice), r.meets ? Qt::black : grey, r.classColour);
        y += rowHeight;
        ++drawn;
    }
    if (drawn < int(sheet.candidates.size())) {
        text(painter, QRectF(area.left(), y, area.width(), rowHeight),
             QStringLiteral("و %1 پمپ دیگر").arg(int(sheet.candidates.size()) - drawn), font(24), grey);
        y += rowHeight;
    }
    return y - area.top();
}

} // namespace

namespace DatasheetPdf {

QByteArray render(const Datasheet &sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Norvela"));
        writer.setTitle(sheet.values[0]);

        QCPPainter painter(&writer);
        if (!painter.isActive())
            throw PlatformError(QStringLiteral("The PDF could not be started."));
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.setMode(QCPPainter::pmNonCosmetic);
        painter.setRenderHint(QPainter::Antialiasing);

        qreal y = margin;
        // Title at the right, the date at the left.
        text(painter, QRectF(margin, y, contentWidth, 80), QStringLiteral("برگه مشخصات فنی پمپ"), font(56, true),
             Qt::black);
        text(painter, QRectF(margin, y, 600, 80), sheet.date.toString(Qt::ISODate), font(32), grey);
        y += 95;

        QStringList trail;
        for (const QString &caption : sheet.trail)
            if (!caption.trimmed().isEmpty())
                trail << caption.trimmed();
        painter.setFont(font(30));
        painter.setPen(purple);
        painter.setLayoutDirection(Qt::RightToLeft);
        painter.drawText(QRectF(margin, y, contentWidth, 110),
                         int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap),
                         trail.join(QStringLiteral(" ← ")));
        y += 115;

        // The six fields, placed as on the result sheet: the model at the
        // left and widest, then suction, discharge, impeller, power, current.
        const qreal widths[6] = {contentWidth * 0.35, contentWidth * 0.13, contentWidth * 0.13,
                                 contentWidth * 0.13, contentWidth * 0.13, contentWidth * 0.13};
        qreal x = margin;
        painter.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(margin, y, contentWidth, 170));
        for (size_t i = 0; i < 6; ++i) {
            text(painter, QRectF(x + 10, y + 5, widths[i] - 20, 70), Datasheet::headings()[i], font(36, true), blue);
            text(painter, QRectF(x + 10, y + 80, widths[i] - 20, 80), sheet.values[i], font(i == 0 ? 44 : 36, true),
                 purple, Qt::AlignRight);
            x += widths[i];
        }
        y += 180;
        if (!sheet.choiceNote.isEmpty()) {
            const bool first = std::any_of(sheet.candidates.begin(), sheet.candidates.end(),
                                           [](const Datasheet::CandidateRow &r) { return r.shown && r.firstChoice; });
            text(painter, QRectF(margin, y, contentWidth, 50), sheet.choiceNote, font(32, true),
                 first ? Qt::black : QColor(0xc0, 0x00, 0x00));
            y += 55;
        }
        y += 20;

        // Duty point and operating point at the right, the picture at the left.
        const QRectF figures(margin + contentWidth * 0.42, y, contentWidth * 0.58, 700);
        qreal used = lines(painter, figures, QStringLiteral("نقطه کار خواسته‌شده"), sheet.dutyLines());
        used += 30;
        used += lines(painter, figures.adjusted(0, used, 0, 0), QStringLiteral("نقطه کارکرد پمپ"),
                      sheet.operatingLines());
        if (!sheet.picture.isNull()) {
            const QRectF box(margin, y + 10, contentWidth * 0.38, used - 20);
            QSizeF size = QSizeF(sheet.picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(box.left(), box.top(), size.width(), size.height()), sheet.picture);
        }
        y += used + 30;

        // The chart, drawn by the plot itself onto the page as vectors.
        QCustomPlot plot;
        plot.setAttribute(Qt::WA_DontShowOnScreen);
        PumpChart::build(plot, sheet);
        // With a candidate table under it, the chart gives it room.
        constexpr int chartWidth = 700;
        const int chartHeight = sheet.candidates.empty() ? 430 : 300;
        const qreal scale = qreal(contentWidth) / chartWidth;
        painter.save();
        painter.translate(margin, y);
        painter.scale(scale, scale);
        painter.setLayoutDirection(Qt::LeftToRight);
        plot.toPainter(&painter, chartWidth, chartHeight);
        painter.restore();
        y += chartHeight * scale + 40;

        if (!sheet.candidates.empty()) {
            const qreal bottom = 2970 - margin - 60 - (sheet.dataNote.isEmpty() ? 0 : 90);
            y += candidateTable(painter, QRectF(margin, y, contentWidth, bottom - y), sheet) + 20;
        }

        // The catalogue's own word on its data, then the footer.
        if (!sheet.dataNote.isEmpty()) {
            painter.setFont(font(26));
            painter.setPen(grey);
            const bool persian = sheet.dataNote.isRightToLeft();
            painter.setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
            painter.drawText(QRectF(margin, y, contentWidth, 2970 - margin - 60 - y),
                             int((persian ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop
                                 | Qt::TextWordWrap),
                             sheet.dataNote);
        }
        text(painter, QRectF(margin, 2970 - margin - 50, contentWidth, 50),
             QStringLiteral("Norvela · %1").arg(sheet.date.toString(Qt::ISODate)), font(24), grey);
        if (!painter.end())
            throw PlatformError(QStringLiteral("The PDF could not be finished."));
    }
    return bytes;
}

void write(const Datasheet &sheet, const QString &fileName)
{
    const QByteArray bytes = render(sheet);
    if (const std::optional<QString> error = SafeFile::write(fileName, bytes))
        throw PlatformError(QStringLiteral("The PDF \"%1\" could not be written: %2").arg(fileName, *error));
}

} // namespace DatasheetPdf
