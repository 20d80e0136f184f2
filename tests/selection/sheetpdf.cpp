#include "sheetpdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace SheetPdf {

namespace {

QByteArray run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
          && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

} // namespace

int pageCount(const QString &pdfFile)
{
    bool ok = false;
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdfFile}, &ok));
    if (!ok)
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage renderFirstPage(const QString &pdfFile, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    bool ok = false;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfFile, prefix},
        &ok);
    if (!ok)
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect darkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 128)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

bool isBlank(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 235)
                return false;
    return !inside.isEmpty();
}

QRect mapFromSheet(const QRect &onSheet, const QRect &frameOnPage)
{
    const double sx = frameOnPage.width() / double(sheetWidth);
    const double sy = frameOnPage.height() / double(sheetHeight);
    return QRectF(frameOnPage.left() + onSheet.left() * sx, frameOnPage.top() + onSheet.top() * sy,
                  onSheet.width() * sx, onSheet.height() * sy)
        .toAlignedRect();
}

} // namespace SheetPdf
