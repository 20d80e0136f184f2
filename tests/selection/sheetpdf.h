#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// Reading printed pages back with poppler's tools, started directly.
namespace SheetPdf {

// The result sheet's client area.
constexpr int sheetWidth = 912;
constexpr int sheetHeight = 499;

// The page count that pdfinfo reports; -1 when the file cannot be read.
int pageCount(const QString &pdfFile);

// The first page rendered by pdftoppm at the given resolution; null on failure.
QImage renderFirstPage(const QString &pdfFile, int dpi);

// The bounding box of the pixels darker than mid grey; on the sheet's image
// that is its black frame.
QRect darkBounds(const QImage &image);

// True when every pixel of the area is near white (the sheet's background).
bool isBlank(const QImage &image, const QRect &area);

// Where a rectangle of the sheet's client area (sheetWidth × sheetHeight) lands inside the
// frame found on a page.
QRect mapFromSheet(const QRect &onSheet, const QRect &frameOnPage);

} // namespace SheetPdf
