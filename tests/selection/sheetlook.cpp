// Shows the result sheet of a duty point and, with --datasheet, the
// engineering datasheet window beside it, so a person can look at both
// (under Xvfb: take a screenshot). Not a test.
//   sheet_look CATALOGUE TABLE FLOW PRESSURE [--datasheet] [--static-head M]
#include "buttonlabelstyle.h"
#include "dutypointentry.h"
#include "fonts.h"
#include "guiapplication.h"
#include "pumpdatasheetwindow.h"
#include "pumpmatcher.h"
#include "selectioncontext.h"
#include "tdatamodule1.h"
#include "tform_resultpump.h"

#include <QImage>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    GuiApplication app(argc, argv);
    Q_INIT_RESOURCE(pictures);
    Fonts::setupPersian();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setStyle(new ButtonLabelStyle);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: sheet_look CATALOGUE TABLE FLOW PRESSURE [--datasheet] [--static-head M]\n", stderr);
        return 2;
    }
    TDataModule1 data;
    data.openCatalogue(QString(), args.at(1));
    SelectionContext context;
    context.TableName = args.at(2);
    context.TrailCaption = {QStringLiteral("پمپ خارجي"), QStringLiteral("طبقاتي عمودي"), args.at(2), {}, {}, {}};
    DutyPointEntry entry(data, context);
    entry.showStep([](const QString &) {});
    DutyPointTexts texts{args.at(3), args.at(4), QString(), QString()};
    entry.bracket(texts.flow, texts.left, texts.right);
    const MatchOutcome outcome = PumpMatcher(data, context).run(texts);
    if (outcome.kind != MatchOutcome::Kind::Pump) {
        std::fprintf(stderr, "no pump: %s\n", qPrintable(outcome.text));
        return 1;
    }
    TForm_ResultPump sheet(context);
    QImage picture(420, 297, QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xe4, 0xf0));
    sheet.setPicture(picture);
    sheet.setHint(outcome.hint.text, QColor(outcome.hint.red, outcome.hint.green, outcome.hint.blue));
    sheet.setDutyPoint(data.ADOConnection1, texts.flow, texts.pressure, outcome.idPump);
    if (args.contains(QStringLiteral("--datasheet"))) {
        const qsizetype at = args.indexOf(QStringLiteral("--static-head"));
        QTimer::singleShot(300, &sheet, [&, at] {
            sheet.openDatasheet();
            if (at > 0)
                sheet.datasheetWindow()->setStaticHead(args.value(at + 1).toDouble());
        });
    }
    sheet.FillResultSheet(data.ADOQuery2);
    return 0;
}
