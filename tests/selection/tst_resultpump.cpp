// The result sheet: filling from the pump query, clearing on close, printing.

#include "boxanswerer.h"
#include "candidatelist.h"
#include "dutypointentry.h"
#include "fonts.h"
#include "guiapplication.h"
#include "inkspan.h"
#include "platformerror.h"
#include "pumpmatcher.h"
#include "selectioncontext.h"
#include "sheetpdf.h"
#include "sheetprint.h"
#include "tdatamodule1.h"
#include "testcatalogue.h"
#include "tform_resultpump.h"

#include "datasheetpdf.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QProcess>
#include <QLineEdit>
#include <QPrinter>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString pumpTable = QStringLiteral("T_Pump01_02_01_03_5");
const QRect exitButton(16, 444, 99, 41);
const QRect printButton(126, 444, 99, 41);
const QRect pdfButton(236, 444, 99, 41);

QStringList valueTexts(const TForm_ResultPump &sheet)
{
    QStringList out;
    for (int i = 1; i <= 6; ++i)
        out << sheet.findChild<QLineEdit *>(QStringLiteral("edt%1").arg(i))->text();
    return out;
}

QStringList trailTexts(const TForm_ResultPump &sheet)
{
    QStringList out;
    for (int i = 1; i <= 6; ++i)
        out << sheet.findChild<QLabel *>(QStringLiteral("Label_%1").arg(i))->text();
    return out;
}

QPushButton *button(const TForm_ResultPump &sheet, const char *name)
{
    return sheet.findChild<QPushButton *>(QLatin1String(name));
}

bool buttonsVisible(const TForm_ResultPump &sheet)
{
    return !button(sheet, "BitBtn1")->isHidden() && !button(sheet, "BitBtn2")->isHidden()
           && !button(sheet, "BitBtn3")->isHidden();
}

// One series in a fresh catalogue, the pump query and the sheet.
struct SheetFixture
{
    SheetFixture()
    {
        const QString file = dir.filePath(QStringLiteral("catalogue.sqlite"));
        TestCatalogue::addSeries(
            file, pumpTable,
            {{1, 1, QStringLiteral("CM 5-4"), 2, 2.0, 0.1 + 0.2, 7.5, QVariant()},
             {2, 1, QStringLiteral("MV 20/3"), QStringLiteral("1 1/4\""), 1.5, QStringLiteral("D130"), 30,
              QVariant()}},
            {});
        data.openCatalogue(dir.path() + u'/', QStringLiteral("catalogue.sqlite"));
    }

    // A series of the given pumps and rows, chosen as the category screens
    // choose it.
    SheetFixture(const QList<TestCatalogue::Pump> &pumps, const QList<TestCatalogue::Point> &points)
    {
        TestCatalogue::addSeries(dir.filePath(QStringLiteral("catalogue.sqlite")), pumpTable, pumps, points);
        data.openCatalogue(dir.path() + u'/', QStringLiteral("catalogue.sqlite"));
        context.TableName = pumpTable;
    }

    // Confirms a duty point as the dialog does (its show step, the flow
    // bracketed on leaving the box, the matching) and shows the sheet of the
    // pump the matching picks, with its candidates.
    void confirm(const QString &flow, const QString &pressure, const std::function<void()> &whileShown)
    {
        DutyPointEntry entry(data, context);
        entry.showStep([](const QString &) {});
        DutyPointTexts texts{flow, pressure, QString(), QString()};
        entry.bracket(flow, texts.left, texts.right);
        const MatchOutcome outcome = PumpMatcher(data, context).run(texts);
        QCOMPARE(outcome.kind, MatchOutcome::Kind::Pump);
        sheet.setHint(outcome.hint.text, QColor(outcome.hint.red, outcome.hint.green, outcome.hint.blue));
        sheet.setDutyPoint(data.ADOConnection1, flow, pressure, outcome.idPump);
        fillAndShow(whileShown);
    }

    void position(int idPump)
    {
        data.run(data.ADOQuery2, QStringLiteral("SELECT * FROM %1 WHERE IdPump = ?").arg(pumpTable), {idPump},
                 false);
    }

    // Shows the sheet for the current pump; `whileShown` runs once while it
    // is the modal window and must close it (or have it closed).
    void fillAndShow(const std::function<void()> &whileShown)
    {
        bool ran = false;
        answerer.onDialog([&](QWidget *modal) {
            if (modal != &sheet || ran)
                return;
            ran = true;
            whileShown();
        });
        sheet.FillResultSheet(data.ADOQuery2);
        answerer.onDialog({});
        QVERIFY2(ran, "the sheet was not shown");
    }

    QTemporaryDir dir;
    TDataModule1 data;
    SelectionContext context;
    TForm_ResultPump sheet{context};
    BoxAnswerer answerer;
};

// A pump whose curve is the line H = 50 - Q/2 from 10 to 50 m³/h, with
// efficiency and shaft power at its rows, QBep 30 m³/h and a 4 kW motor.
PumpCurveRecord linePump()
{
    PumpCurveRecord pump;
    pump.idPump = 1;
    pump.hasEta = pump.hasP2 = true;
    pump.rating.ratedPower = 4.0;
    pump.rating.bestEfficiencyFlow = 30.0;
    pump.curve = PumpCurve({{10, 45, 50.0, 2.0}, {30, 35, 70.0, 3.0}, {50, 25, 60.0, 3.6}});
    return pump;
}

QCPGraph *chartGraph(const TForm_ResultPump &sheet, const char *name)
{
    return sheet.findChild<QCustomPlot *>(QStringLiteral("pumpChart"))->findChild<QCPGraph *>(QLatin1String(name));
}

QList<QPointF> graphPoints(const QCPGraph *graph)
{
    QList<QPointF> out;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        out << QPointF(it->key, it->value);
    return out;
}

QStringList listedModels(const TForm_ResultPump &sheet)
{
    QStringList out;
    for (const Candidate &c : sheet.candidateList()->rows())
        out << c.model;
    return out;
}

QString choiceLabel(const TForm_ResultPump &sheet)
{
    return sheet.findChild<QLabel *>(QStringLiteral("lblChoice"))->text();
}

QString headLowWarning(const TForm_ResultPump &sheet)
{
    return sheet.findChild<QLabel *>(QStringLiteral("lblHeadLow"))->text();
}

void clickRow(const TForm_ResultPump &sheet, int row)
{
    QTableWidget *table = sheet.candidateList()->table();
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Pumps 1 and 2 form group 1, pump 3 group 2; flows 10 and 20. At 15 m³/h
// the heads are 25 m, 36 m and 50 m.
const QList<TestCatalogue::Pump> threePumps = {
    {1, 1, QStringLiteral("A-1"), 1, 1, QStringLiteral("D100"), 2.2, 5},
    {2, 1, QStringLiteral("A-2"), 1.5, 1.25, QStringLiteral("D120"), 4, 8.5},
    {3, 2, QStringLiteral("A-3"), 2.5, 2, QStringLiteral("D160"), 11, 21}};
const QList<TestCatalogue::Point> threePoints = {{1, 10, 30, 1, 1}, {1, 20, 20, 2, 1}, {2, 10, 40, 2, 1},
                                                 {2, 20, 32, 1, 1}, {3, 10, 55, 3, 2}, {3, 20, 45, 3, 2}};
const QString firstChoiceLabel = QStringLiteral("انتخاب اول کاتالوگ");

QString labelTexts(const TForm_ResultPump &sheet)
{
    QStringList out;
    for (const QLabel *label : sheet.findChild<QWidget *>(QStringLiteral("figures"))->findChildren<QLabel *>())
        out << label->text();
    return out.join(u'|');
}

} // namespace

Q_DECLARE_METATYPE(QList<TestCatalogue::Point>)

class TestResultPump : public QObject
{
    Q_OBJECT

private slots:
    void sheetWindow()
    {
        SelectionContext context;
        TForm_ResultPump sheet(context);
        // The window fits the screen; the sheet inside it stays whole and
        // scrolls where the screen is smaller.
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(sheet.size(), TForm_ResultPump::windowSize(available, sheet.style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
        QVERIFY(sheet.width() <= available.width() && sheet.height() <= available.height());
        QCOMPARE(sheet.findChild<QWidget *>(QStringLiteral("clientArea"))->size(), QSize(SheetPdf::sheetWidth, SheetPdf::sheetHeight));
        QVERIFY(sheet.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(sheet.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(sheet.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(sheet.findChild<QWidget *>(QStringLiteral("shp1"))->geometry(), QRect(0, 0, SheetPdf::sheetWidth, SheetPdf::sheetHeight));
        const QList<std::pair<QString, QRect>> places = {
            {QStringLiteral("edt1"), {10, 88, 383, 41}},   {QStringLiteral("edt6"), {800, 88, 99, 41}},
            {QStringLiteral("img1"), {12, 136, 420, 297}}, {QStringLiteral("Label_1"), {436, 153, 464, 37}},
            {QStringLiteral("Label_6"), {436, 386, 464, 37}}, {QStringLiteral("Label_Hint"), {423, 441, 475, 37}},
            {QStringLiteral("BitBtn1"), exitButton},       {QStringLiteral("BitBtn2"), printButton},      {QStringLiteral("BitBtn3"), pdfButton}};
        for (const auto &[name, place] : places)
            QCOMPARE(sheet.findChild<QWidget *>(name)->geometry(), place);
        for (int i = 1; i <= 6; ++i) {
            auto *edit = sheet.findChild<QLineEdit *>(QStringLiteral("edt%1").arg(i));
            QVERIFY(edit->isReadOnly());
            QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);
        }
    }

    // The window's size for a screen's available area: the whole sheet
    // (912 × 928 and its 5-pixel margin) where it fits, else the area, with
    // a scroll bar's room where only the other direction is short.
    void windowFitsScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("window");
        QTest::newRow("large screen: the whole sheet") << QSize(1920, 1040) << QSize(922, 938);
        QTest::newRow("exactly the sheet") << QSize(922, 938) << QSize(922, 938);
        QTest::newRow("1366x768 laptop: scrolls down") << QSize(1366, 728) << QSize(937, 728);
        QTest::newRow("short and narrow: both bars") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("narrow only: room for the bar below") << QSize(900, 1040) << QSize(900, 953);
        QTest::newRow("narrow, and the bar makes it short") << QSize(900, 945) << QSize(900, 945);
    }

    void windowFitsScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, window);
        QCOMPARE(TForm_ResultPump::windowSize(available, 15), window);
    }

    // The chart draws the pump's rows as its curve and the duty point as
    // typed; the system curve passes through the duty point and the
    // operating point lies where it meets the pump's line. With Hs = 0 the
    // parabola 24·(Q/20)² meets H = 50 - Q/2 at Q = 25, H = 37.5 (worked by
    // hand); with Hs = 24 the flat line would meet it at 52, past the rows.
    void chartHoldsRowsAndDutyPoint()
    {
        SelectionContext context;
        TForm_ResultPump sheet(context);
        sheet.setDutyPoint(20, 24, linePump());
        QCOMPARE(graphPoints(chartGraph(sheet, "pumpCurve")),
                 QList<QPointF>({{10, 45}, {30, 35}, {50, 25}}));
        QCOMPARE(graphPoints(chartGraph(sheet, "dutyPoint")), QList<QPointF>({{20, 24}}));
        QCOMPARE(graphPoints(chartGraph(sheet, "etaCurve")).size(), 3);
        QCOMPARE(graphPoints(chartGraph(sheet, "p2Curve")).size(), 3);
        const QList<QPointF> system = graphPoints(chartGraph(sheet, "systemCurve"));
        QVERIFY(system.size() > 10);
        QCOMPARE(system.first(), QPointF(0, 0));
        QList<QPointF> operating = graphPoints(chartGraph(sheet, "operatingPoint"));
        QCOMPARE(operating.size(), 1);
        QVERIFY(qFuzzyCompare(operating[0].x(), 25.0) && qFuzzyCompare(operating[0].y(), 37.5));
        const QString figures = labelTexts(sheet);
        QVERIFY2(figures.contains(QStringLiteral("25.00 m³/h")) && figures.contains(QStringLiteral("83 % QBep"))
                     && figures.contains(QStringLiteral("درون محدوده مطلوب")),
                 qPrintable(figures));

        // Typing a static head redraws the system curve and moves the
        // operating point onto both curves.
        auto *staticHead = sheet.findChild<QLineEdit *>(QStringLiteral("edtStaticHead"));
        QCOMPARE(staticHead->text(), QStringLiteral("0"));
        staticHead->selectAll();
        QTest::keyClicks(staticHead, QStringLiteral("10"));
        QCOMPARE(graphPoints(chartGraph(sheet, "systemCurve")).first(), QPointF(0, 10));
        operating = graphPoints(chartGraph(sheet, "operatingPoint"));
        const double q = operating.value(0).x();
        QVERIFY2(q > 25 && std::abs(operating[0].y() - (50 - q / 2)) < 1e-9
                     && std::abs(operating[0].y() - (10 + 14 * (q / 20) * (q / 20))) < 1e-9,
                 qPrintable(QString::number(q)));
        // A text that is no number keeps the last good static head.
        QTest::keyClicks(staticHead, QStringLiteral("x"));
        QCOMPARE(sheet.datasheet().staticHead, 10.0);
        // No intersection is said plainly, and no operating point is drawn.
        staticHead->clear();
        QTest::keyClicks(staticHead, QStringLiteral("24"));
        QVERIFY(!chartGraph(sheet, "operatingPoint"));
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("یکدیگر را قطع نمی‌کنند")));
    }

    // A catalogue without efficiency and power columns: no such curves, and
    // the figures say there are no data rather than showing a number.
    void chartWithoutPowerData()
    {
        SelectionContext context;
        TForm_ResultPump sheet(context);
        PumpCurveRecord pump;
        pump.curve = PumpCurve({{10, 45}, {50, 25}});
        sheet.setDutyPoint(20, 40, pump);
        QVERIFY(!chartGraph(sheet, "etaCurve"));
        QVERIFY(!chartGraph(sheet, "p2Curve"));
        QVERIFY(graphPoints(chartGraph(sheet, "operatingPoint")).size() == 1);
        QVERIFY(labelTexts(sheet).contains(QStringLiteral("بدون داده توان")));
    }

    // The sheet's PDF holds one raster image, the pump picture: the chart is
    // vectors. The dialog proposes <model>.pdf in the documents folder.
    void pdfButtonWritesDatasheet()
    {
        SheetFixture f;
        // The documents folder as the user's folder list names it.
        QDir(f.dir.path()).mkdir(QStringLiteral("config"));
        QDir(f.dir.path()).mkdir(QStringLiteral("Documents"));
        QFile dirs(f.dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + f.dir.filePath(QStringLiteral("Documents")).toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", f.dir.filePath(QStringLiteral("config")).toUtf8());
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        f.sheet.setPicture(picture);
        f.sheet.setDutyPoint(20, 40, linePump());
        f.position(2);
        QString proposed;
        f.fillAndShow([&] {
            QTimer::singleShot(0, [&] {
                auto *dialog = f.sheet.findChild<QFileDialog *>(QStringLiteral("pdfDialog"));
                if (dialog) {
                    proposed = dialog->selectedFiles().value(0);
                    static_cast<QDialog *>(dialog)->accept();
                }
            });
            button(f.sheet, "BitBtn3")->click();
            f.sheet.close();
        });
        QCOMPARE(proposed, f.dir.filePath(QStringLiteral("Documents/MV 20-3.pdf")));
        QVERIFY(QFile::exists(proposed));
        QCOMPARE(SheetPdf::pageCount(proposed), 1);
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), proposed});
        QVERIFY(images.waitForFinished(30000));
        const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);   // the header, its rule and the picture
        QVERIFY(rows[2].contains(QStringLiteral(" 64 ")) && rows[2].contains(QStringLiteral(" 48 ")));
    }

    // At 15 m³/h and 35 m the matching picks A-2; A-3 also meets, A-1 falls
    // short. Choosing A-3 in the list shows its six fields, its curve and
    // operating point, labelled as the user's choice; the PDF takes it and
    // the list. Choosing A-2 again returns to the first choice.
    void choosingAnotherCandidate()
    {
        SheetFixture f(threePumps, threePoints);
        const QString pdf = f.dir.filePath(QStringLiteral("chosen.pdf"));
        // The figures shown are those of the layout: none left standing from
        // an earlier fill (widgets set to go later are not deleted while a
        // modal loop they were set in before runs).
        const auto strayFigures = [](const TForm_ResultPump &sheet) {
            auto *figures = sheet.findChild<QWidget *>(QStringLiteral("figures"));
            int stray = 0;
            for (QWidget *w : figures->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isVisibleTo(figures) && figures->layout()->indexOf(w) < 0)
                    ++stray;
            return stray;
        };
        f.confirm(QStringLiteral("15"), QStringLiteral("35"), [&] {
            QCOMPARE(strayFigures(f.sheet), 0);
            QCOMPARE(listedModels(f.sheet), (QStringList{"A-2", "A-3", "A-1"}));
            QCOMPARE(f.sheet.firstChoice(), 2);
            QCOMPARE(valueTexts(f.sheet).value(0), QStringLiteral("A-2"));
            QCOMPARE(choiceLabel(f.sheet), firstChoiceLabel);
            QVERIFY(headLowWarning(f.sheet).isEmpty());
            const QString firstHint = f.sheet.findChild<QLabel *>(QStringLiteral("Label_Hint"))->text();

            clickRow(f.sheet, 1);
            QCOMPARE(strayFigures(f.sheet), 0);
            QCOMPARE(f.sheet.shownPump(), 3);
            QCOMPARE(valueTexts(f.sheet), (QStringList{"A-3", "2.5", "2", "D160", "11", "21"}));
            QVERIFY(choiceLabel(f.sheet).contains(QStringLiteral("انتخاب شما")));
            QVERIFY(choiceLabel(f.sheet).contains(QStringLiteral("A-2")));
            QCOMPARE(graphPoints(chartGraph(f.sheet, "pumpCurve")), (QList<QPointF>{{10, 55}, {20, 45}}));
            QCOMPARE(graphPoints(chartGraph(f.sheet, "dutyPoint")), (QList<QPointF>{{15, 35}}));
            // The system curve 35·(Q/15)² meets H = 65 − Q at Q = 17.48.
            const QList<QPointF> operating = graphPoints(chartGraph(f.sheet, "operatingPoint"));
            QCOMPARE(operating.size(), 1);
            QVERIFY(std::abs(operating[0].x() - 17.48) < 0.01);
            QCOMPARE(f.sheet.candidateList()->table()->currentRow(), 1);
            DatasheetPdf::write(f.sheet.datasheet(), pdf);

            clickRow(f.sheet, 0);
            QCOMPARE(f.sheet.shownPump(), 2);
            QCOMPARE(valueTexts(f.sheet).value(0), QStringLiteral("A-2"));
            QCOMPARE(choiceLabel(f.sheet), firstChoiceLabel);
            QCOMPARE(graphPoints(chartGraph(f.sheet, "pumpCurve")), (QList<QPointF>{{10, 40}, {20, 32}}));
            QCOMPARE(f.sheet.findChild<QLabel *>(QStringLiteral("Label_Hint"))->text(), firstHint);
            f.sheet.close();
        });
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("A-3")) && text.contains(QStringLiteral("D160")), qPrintable(text));
        // The list as a small table: A-1 is only there; A-2 is there and in
        // the label naming the first choice.
        QVERIFY2(text.count(QStringLiteral("A-1")) == 1 && text.count(QStringLiteral("A-2")) == 2, qPrintable(text));
        // Closing empties the list with the values.
        QVERIFY(f.sheet.candidateList()->rows().isEmpty());
        QCOMPARE(f.sheet.shownPump(), 0);
    }

    // A first choice the group rule takes without reaching the pressure: the
    // sheet still shows it, as the catalogue's first choice, with a warning
    // beside it that names the best pump that meets, whose row is highlighted.
    void headLowFirstChoice_data()
    {
        QTest::addColumn<QList<TestCatalogue::Point>>("points");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QStringList>("listed");
        // Pump 1 falls short, pump 2 of its group is taken untested at 34 m;
        // pump 3 meets and leads the list.
        QTest::newRow("one that meets beside it")
            << QList<TestCatalogue::Point>{{1, 10, 40, 1, 1}, {1, 20, 20, 1, 1}, {2, 10, 38, 2, 1},
                                           {2, 20, 30, 2, 1}, {3, 10, 50, 3, 2}, {3, 20, 45, 3, 2}}
            << "35" << "A-2" << "A-3" << QStringList{"A-3", "A-2", "A-1"};
        QTest::newRow("no pump of the series meets")
            << threePoints << "52" << "A-3" << QString() << QStringList{"A-3", "A-2", "A-1"};
    }

    void headLowFirstChoice()
    {
        QFETCH(QList<TestCatalogue::Point>, points);
        QFETCH(QString, pressure);
        QFETCH(QString, first);
        QFETCH(QString, suggested);
        QFETCH(QStringList, listed);
        SheetFixture f(threePumps, points);
        f.confirm(QStringLiteral("15"), pressure, [&] {
            QCOMPARE(listedModels(f.sheet), listed);
            QCOMPARE(valueTexts(f.sheet).value(0), first);
            QCOMPARE(choiceLabel(f.sheet), firstChoiceLabel);
            const QString warning = headLowWarning(f.sheet);
            QVERIFY(warning.contains(first));
            QVERIFY(f.sheet.findChild<QLabel *>(QStringLiteral("lblHeadLow"))->isVisible());
            const QTableWidget *table = f.sheet.candidateList()->table();
            for (int row = 0; row < listed.size(); ++row) {
                const bool highlighted = table->item(row, 0)->background().color() == CandidateList::suggestedColour();
                QCOMPARE(highlighted, listed[row] == suggested);
            }
            if (!suggested.isEmpty())
                QVERIFY2(warning.contains(suggested), qPrintable(warning));
            const int firstRow = int(listed.indexOf(first));
            QVERIFY(table->item(firstRow, table->columnCount() - 1)->text().contains(firstChoiceLabel));
            f.sheet.close();
        });
    }

    // A value of another pump the ranking cannot use (a QBep below zero)
    // costs the list, not the sheet of the pump the matching picked; the
    // sheet says why the list is missing.
    void unusableCandidateLeavesTheSheet()
    {
        SheetFixture f(threePumps, threePoints);
        TestCatalogue::exec(f.dir.filePath(QStringLiteral("catalogue.sqlite")),
                            {QStringLiteral("ALTER TABLE %1 ADD COLUMN QBep REAL").arg(pumpTable),
                             QStringLiteral("UPDATE %1 SET QBep = -1 WHERE IdPump = 3").arg(pumpTable)});
        QString model;
        qsizetype listed = -1;
        QString warning;
        f.confirm(QStringLiteral("15"), QStringLiteral("35"), [&] {
            model = valueTexts(f.sheet).value(0);
            listed = f.sheet.candidateList()->rows().size();
            warning = headLowWarning(f.sheet);
            f.sheet.close();
        });
        QCOMPARE(model, QStringLiteral("A-2"));
        QCOMPARE(listed, 0);
        QVERIFY2(warning.contains(QStringLiteral("QBep")), qPrintable(warning));
    }

    void fillShowsPumpAndTrail()
    {
        SheetFixture f;
        f.context.TrailCaption = {QStringLiteral("پمپ خارجي"), QStringLiteral("طبقاتي عمودي"),
                                  QStringLiteral("گراندفوس"), QStringLiteral("سري CR"), {}, {}};
        f.position(1);
        QStringList shownValues, shownTrail;
        bool buttonsShown = false;
        f.fillAndShow([&] {
            shownValues = valueTexts(f.sheet);
            shownTrail = trailTexts(f.sheet);
            buttonsShown = button(f.sheet, "BitBtn1")->isVisible() && button(f.sheet, "BitBtn2")->isVisible();
            QTest::mouseClick(button(f.sheet, "BitBtn1"), Qt::LeftButton);
        });
        // Whole numbers show without a fraction, floats in the general format,
        // texts unchanged, a null as the empty text.
        QCOMPARE(shownValues, QStringList({QStringLiteral("CM 5-4"), QStringLiteral("2"), QStringLiteral("2"),
                                           QStringLiteral("0.3"), QStringLiteral("7.5"), QString()}));
        QCOMPARE(shownTrail, QStringList(f.context.TrailCaption.begin(), f.context.TrailCaption.end()));
        QVERIFY(buttonsShown);
    }

    // Every trail line ends at the right of the trail column, the Latin
    // series names (2CDX, 3LM) as well as the Persian captions.
    void trailLinesStandAtTheRight()
    {
        SheetFixture f;
        f.context.TrailCaption = {QStringLiteral("خارجي (2900 دور)"), QStringLiteral("استيل"),
                                  QStringLiteral("سانتريفوژ افقي"), QStringLiteral("ابار ايتاليا"),
                                  QStringLiteral("2CDX"), QStringLiteral("3LM")};
        f.position(1);
        QList<InkSpan> lines;
        f.fillAndShow([&] {
            for (int i = 1; i <= 6; ++i) {
                auto *line = f.sheet.findChild<QLabel *>(QStringLiteral("Label_%1").arg(i));
                lines.append(InkSpan::ofText(line, [line](const QString &t) { line->setText(t); }, line->text()));
            }
            f.sheet.close();
        });
        QCOMPARE(lines.size(), 6);
        for (int i = 0; i < lines.size(); ++i) {
            const InkSpan &ink = lines.at(i);
            QVERIFY2(!ink.isEmpty() && ink.rightGap() <= 4,
                     qPrintable(QStringLiteral("%1: ink from %2 to %3 of %4")
                                    .arg(f.context.TrailCaption[size_t(i)])
                                    .arg(ink.left)
                                    .arg(ink.right)
                                    .arg(ink.width)));
        }
    }

    void closingClearsValues_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("exit button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close()") << 2;
    }

    void closingClearsValues()
    {
        QFETCH(int, way);
        SheetFixture f;
        QImage family(40, 30, QImage::Format_RGB32);
        family.fill(Qt::darkCyan);
        f.sheet.setPicture(family);
        f.sheet.setHint(QStringLiteral("کارآيي پمپ فوق عالي است"), Qt::red);
        f.context.TrailCaption = {QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("ج"),
                                  QStringLiteral("د"), QStringLiteral("ه"), QStringLiteral("و")};
        f.position(1);
        f.sheet.setDutyPoint(20, 24, linePump());
        f.fillAndShow([&] {
            if (way == 0)
                QTest::mouseClick(button(f.sheet, "BitBtn1"), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(&f.sheet, Qt::Key_Escape);
            else
                f.sheet.close();
        });
        QVERIFY(!f.sheet.isVisible());
        QCOMPARE(valueTexts(f.sheet), QStringList(6, QString()));
        QCOMPARE(trailTexts(f.sheet), QStringList(6, QString()));
        QVERIFY(graphPoints(chartGraph(f.sheet, "pumpCurve")).isEmpty());
        QVERIFY(!chartGraph(f.sheet, "operatingPoint"));
        // The hint and the picture belong to the matching and the tree.
        auto *hint = f.sheet.findChild<QLabel *>(QStringLiteral("Label_Hint"));
        QCOMPARE(hint->text(), QStringLiteral("کارآيي پمپ فوق عالي است"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(f.sheet.picture(), family);

        // The next pump, with a shorter trail, shows nothing of the first.
        f.context.TrailCaption = {QStringLiteral("الف"), QStringLiteral("ب"), {}, {}, {}, {}};
        f.position(2);
        QStringList shownValues, shownTrail;
        f.fillAndShow([&] {
            shownValues = valueTexts(f.sheet);
            shownTrail = trailTexts(f.sheet);
            f.sheet.close();
        });
        QCOMPARE(shownValues, QStringList({QStringLiteral("MV 20/3"), QStringLiteral("1 1/4\""),
                                           QStringLiteral("1.5"), QStringLiteral("D130"), QStringLiteral("30"),
                                           QString()}));
        QCOMPARE(shownTrail, QStringList({QStringLiteral("الف"), QStringLiteral("ب"), {}, {}, {}, {}}));
    }

    void missingColumnIsReportedAndSheetNotShown_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("first read") << QStringLiteral("PumpModel");
        QTest::newRow("last read") << QStringLiteral("A");
    }

    void missingColumnIsReportedAndSheetNotShown()
    {
        QFETCH(QString, missing);
        SheetFixture f;
        QStringList columns = {QStringLiteral("PumpModel"), QStringLiteral("M_In"), QStringLiteral("R_In"),
                               QStringLiteral("Parvaneh"), QStringLiteral("HP"), QStringLiteral("A")};
        columns.removeOne(missing);
        TestCatalogue::exec(f.dir.filePath(QStringLiteral("catalogue.sqlite")),
                            {QStringLiteral("CREATE TABLE Short (IdPump, %1)").arg(columns.join(u',')),
                             QStringLiteral("INSERT INTO Short VALUES (1, 'X1', 2, 3, 4, 5)")});
        f.data.run(f.data.ADOQuery2, QStringLiteral("SELECT * FROM Short"), {}, false);
        bool shown = false;
        f.answerer.onDialog([&](QWidget *modal) {
            if (modal == &f.sheet) {
                shown = true;
                f.sheet.close();
            }
        });
        QString message;
        try {
            f.sheet.FillResultSheet(f.data.ADOQuery2);
        } catch (const PlatformError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(u'\'' + missing + u'\''), qPrintable(message));
        QVERIFY(!shown);
        QCOMPARE(valueTexts(f.sheet), QStringList(6, QString()));
    }

    void printsOnePageWithoutButtons_data()
    {
        QTest::addColumn<QPageSize>("pageSize");
        QTest::addColumn<bool>("fillsWidth");
        QTest::newRow("A4 portrait: fills the width") << QPageSize(QPageSize::A4) << true;
        QTest::newRow("wide page: fills the height")
            << QPageSize(QSizeF(400, 100), QPageSize::Millimeter, {}, QPageSize::ExactMatch) << false;
    }

    void printsOnePageWithoutButtons()
    {
        QFETCH(QPageSize, pageSize);
        QFETCH(bool, fillsWidth);
        SheetFixture f;
        f.sheet.setHint(QStringLiteral("کارآيي پمپ فوق عالي است"), Qt::red);
        f.context.TrailCaption = {QStringLiteral("پمپ خارجي"), QStringLiteral("طبقاتي عمودي"), {}, {}, {}, {}};
        f.position(1);

        const QString pdf = f.dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(pageSize);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter);

        QImage onScreen;
        bool visibleAfter = false;
        f.fillAndShow([&] {
            onScreen = f.sheet.findChild<QWidget *>(QStringLiteral("clientArea"))->grab().toImage();
            f.sheet.printSheet(printer);
            visibleAfter = button(f.sheet, "BitBtn1")->isVisible() && button(f.sheet, "BitBtn2")->isVisible();
            f.sheet.close();
        });
        QVERIFY(visibleAfter);
        // The buttons are there on screen, so a blank area on paper means
        // they were left out.
        QVERIFY(!SheetPdf::isBlank(onScreen, exitButton));
        QVERIFY(!SheetPdf::isBlank(onScreen, printButton));

        QCOMPARE(SheetPdf::pageCount(pdf), 1);
        constexpr int dpi = 144;
        const QImage page = SheetPdf::renderFirstPage(pdf, dpi);
        QVERIFY(!page.isNull());

        // The frame sits at the printable area's top-left, scaled by the rule.
        const QRect target = SheetPrint::targetRect(QSize(SheetPdf::sheetWidth, SheetPdf::sheetHeight), QSize(printer.width(), printer.height()));
        QCOMPARE(fillsWidth, target.width() == printer.width());
        const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
        const double perDevicePixel = double(dpi) / printer.resolution();
        const QRect expected = QRectF(paint.left() * dpi / 72.0, paint.top() * dpi / 72.0,
                                      target.width() * perDevicePixel, target.height() * perDevicePixel)
                                   .toRect();
        const QRect frame = SheetPdf::darkBounds(page);
        const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        QVERIFY2(near(frame.left(), expected.left()) && near(frame.top(), expected.top())
                     && near(frame.width(), expected.width()) && near(frame.height(), expected.height()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4, expected %5,%6 %7x%8")
                                .arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height())
                                .arg(expected.left()).arg(expected.top()).arg(expected.width())
                                .arg(expected.height())));

        const QMargins inside(2, 2, 2, 2);
        QVERIFY(SheetPdf::isBlank(page, SheetPdf::mapFromSheet(exitButton, frame) - inside));
        QVERIFY(SheetPdf::isBlank(page, SheetPdf::mapFromSheet(printButton, frame) - inside));
        QVERIFY(SheetPdf::isBlank(page, SheetPdf::mapFromSheet(pdfButton, frame) - inside));
        // The values did reach the paper.
        QVERIFY(!SheetPdf::isBlank(page, SheetPdf::mapFromSheet(QRect(10, 88, 383, 41), frame) - inside));
    }

    void failedPrintShowsButtonsAgain()
    {
        SheetFixture f;
        f.position(1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.dir.filePath(QStringLiteral("no such folder/sheet.pdf")));
        QString message;
        bool visibleAfter = false;
        f.fillAndShow([&] {
            try {
                f.sheet.printSheet(printer);
            } catch (const PlatformError &e) {
                message = e.message();
            }
            visibleAfter = buttonsVisible(f.sheet) && button(f.sheet, "BitBtn1")->isVisible();
            f.sheet.close();
        });
        QVERIFY2(message.startsWith(QStringLiteral("Printing failed")), qPrintable(message));
        QVERIFY(visibleAfter);
    }

    // main() points CUPS at a server that does not exist: no printer at all.
    void printButtonWithoutPrinterShowsErrorBox()
    {
        SheetFixture f;
        f.position(1);
        // The click runs from the sheet's own loop, not inside the answerer's
        // timer, so that the answerer can answer the error box it opens.
        bool clicked = false, visibleAfter = false, stillShown = false;
        f.fillAndShow([&] {
            QTimer::singleShot(0, &f.sheet, [&] {
                QTest::mouseClick(button(f.sheet, "BitBtn2"), Qt::LeftButton);
                clicked = true;
                visibleAfter = button(f.sheet, "BitBtn1")->isVisible() && button(f.sheet, "BitBtn2")->isVisible();
                stillShown = f.sheet.isVisible();
                f.sheet.close();
            });
        });
        QVERIFY(clicked);
        QCOMPARE(f.answerer.seen().size(), 1);
        QVERIFY2(f.answerer.seen().first().text.startsWith(QStringLiteral("هیچ چاپگر پیش‌فرضی نصب نیست")),
                 qPrintable(f.answerer.seen().first().text));
        QCOMPARE(f.answerer.seen().first().icon, QMessageBox::Critical);
        QVERIFY(visibleAfter);
        QVERIFY(stillShown);
    }
};

int main(int argc, char **argv)
{
    // No CUPS server is reachable here, whatever the machine has installed.
    qputenv("CUPS_SERVER", "/nonexistent/norvela-test/cups.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    GuiApplication app(argc, argv);
    Fonts::setupPersian();
    TestResultPump test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resultpump.moc"
