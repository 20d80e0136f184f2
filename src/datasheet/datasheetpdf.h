#pragma once

#include <QByteArray>
#include <QString>

struct Datasheet;

// The datasheet as one A4 page of PDF, drawn with QPainter: the trail, the
// model and the six fields, the duty point, the operating point and its
// figures, the chart as vector graphics, the pump picture when there is one,
// the catalogue's data note and the date. Persian text is shaped and set
// right to left, figures left to right; the fonts are embedded. Needs a
// QApplication (the chart is a QCustomPlot), but shows no window.
namespace DatasheetPdf {

// The PDF file's bytes.
QByteArray render(const Datasheet &sheet);

// Writes the PDF to fileName without leaving a half-written file behind.
// Throws PlatformError saying why the file could not be written.
void write(const Datasheet &sheet, const QString &fileName);

} // namespace DatasheetPdf
