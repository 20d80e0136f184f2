#include "picturebutton.h"
#include "selectioncontext.h"
#include "tform_design.h"
#include "tform_selcalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The booster designer with real widgets, filled as a user fills it.
class TestDesignScreen : public QObject
{
    Q_OBJECT

private:
    template <typename T>
    static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static void type(QWidget &w, const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(w, name);
        edit->clear();
        // QTest types ASCII keys only; other text goes in as an input method puts it.
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }
    static QStringList stepKeys(QWidget &w)
    {
        QStringList keys;
        auto *tree = child<QTreeWidget>(w, "treeSteps");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            keys << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
    // 10 floors, 32 m high, 40 two-bathroom dwellings, 300 m² a floor.
    static void fillWorkedExample(TForm_Design &d)
    {
        child<QComboBox>(d, "cbBuilding")->setCurrentIndex(1);
        type(d, "edtCount", QStringLiteral("40"));
        type(d, "edtHeight", QStringLiteral("32"));
        type(d, "edtFloorArea", QStringLiteral("300"));
        type(d, "edtFriction", QStringLiteral("10"));
    }

private slots:
    void workedExampleReachesThePerPumpDutyPoint()
    {
        TForm_Design d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.layoutDirection(), Qt::RightToLeft);
        auto *select = child<QPushButton>(d, "btnSelectPump");
        QVERIFY(!select->isEnabled());
        QVERIFY(!child<QLabel>(d, "lblError")->text().isEmpty());

        fillWorkedExample(d);
        QVERIFY2(child<QLabel>(d, "lblError")->text().isEmpty(), qPrintable(child<QLabel>(d, "lblError")->text()));
        QCOMPARE(stepKeys(d), QStringList({"peakFlow", "head", "tableHead", "pumps"}));
        QVERIFY2(child<QLabel>(d, "lblDutyPoint")->text().contains(QStringLiteral("Q = 11.9 m³/h, H = 62 m")),
                 qPrintable(child<QLabel>(d, "lblDutyPoint")->text()));
        QCOMPARE(d.result()->peakFlow, 23.8);
        QCOMPARE(*d.result()->tableHead, 62.0);

        // A step's formula and source are one click away and stay open as
        // the user goes on typing.
        auto *tree = child<QTreeWidget>(d, "treeSteps");
        QTreeWidgetItem *flow = tree->topLevelItem(0);
        QVERIFY(!flow->isExpanded());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(flow).center());
        QVERIFY(flow->isExpanded());
        QStringList lines;
        for (int i = 0; i < flow->childCount(); ++i)
            lines << flow->child(i)->text(0);
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("(40 − 30)")), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("Table 1")));
        child<QSpinBox>(d, "spnDuty")->setValue(3);
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QVERIFY(child<QLabel>(d, "lblDutyPoint")->text().contains(QStringLiteral("Q = 7.93 m³/h")));
        child<QSpinBox>(d, "spnDuty")->setValue(2);

        double flowOut = 0, headOut = 0;
        d.setSelectPump([&](double f, double h) {
            flowOut = f;
            headOut = h;
        });
        QTest::mouseClick(select, Qt::LeftButton);
        QCOMPARE(flowOut, 11.9);
        QCOMPARE(headOut, 62.0);
    }

    void persianDigitsAndRefusals()
    {
        TForm_Design d;
        fillWorkedExample(d);
        type(d, "edtCount", QStringLiteral("۴۰"));
        QCOMPARE(d.result()->peakFlow, 23.8);

        type(d, "edtCount", QStringLiteral("400"));
        QVERIFY(!d.result());
        QVERIFY(child<QLabel>(d, "lblError")->text().contains(QStringLiteral("جدول ۱")));
        QVERIFY(!child<QPushButton>(d, "btnSelectPump")->isEnabled());
        QVERIFY(!child<QPushButton>(d, "btnReport")->isEnabled());

        type(d, "edtCount", QStringLiteral("40"));
        child<QComboBox>(d, "cbFriction")->setCurrentIndex(1);   // friction as % of the height
        type(d, "edtFriction", QStringLiteral("25"));
        QCOMPARE(d.result()->head, 60.0);
        type(d, "edtFriction", QStringLiteral("x"));
        QVERIFY(child<QLabel>(d, "lblError")->text().contains(QStringLiteral("عدد نیست")));
    }

    void hunterFromTheFixtureTable()
    {
        TForm_Design d;
        fillWorkedExample(d);
        child<QComboBox>(d, "cbMethod")->setCurrentIndex(1);
        auto *table = child<QTableWidget>(d, "tblFixtures");
        QVERIFY(!d.result());   // no fixture yet
        auto setCount = [&](const char *key, const char *count) {
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 0)->data(Qt::UserRole).toString() == QLatin1String(key))
                    table->item(r, 1)->setText(QLatin1String(count));
        };
        setCount("bathroom-tank", "80");
        setCount("kitchen-sink", "40");
        setCount("laundry", "40");
        QVERIFY(d.result());
        QCOMPARE_LT(std::abs(d.result()->peakFlow - 23.848), 1e-3);
    }

    void tankNeedsAllItsInputs()
    {
        TForm_Design d;
        fillWorkedExample(d);
        child<QCheckBox>(d, "chkTank")->setChecked(true);
        QVERIFY(!d.result());
        type(d, "edtCutIn", QStringLiteral("5"));
        type(d, "edtCutOut", QStringLiteral("7"));
        QCOMPARE(*d.result()->tankLitres, 1190.0);
        QVERIFY(stepKeys(d).contains(QStringLiteral("tank")));
    }

    void chosenPumpShowsTheSetCurves()
    {
        TForm_Design d;
        fillWorkedExample(d);
        QVERIFY(!d.chosenPump());
        d.setChosenPump(QStringLiteral("CR 10-6"), PumpCurve({{0, 80}, {6, 75}, {12, 62}, {18, 40}}));
        QVERIFY(d.chosenPump());
        QVERIFY(stepKeys(d).endsWith(QStringLiteral("check")));
        QVERIFY(!child<QLabel>(d, "lblChart")->isHidden());
        // Two pumps meet the system at 23.9 m³/h; one alone gives 58 % of the peak.
        QCOMPARE_LT(std::abs(d.chosenPump()->check.point->flow - 23.9125), 1e-3);
        QCOMPARE_LT(std::abs(d.chosenPump()->check.oneOutPoint->flow - 13.8091), 1e-3);
        type(d, "edtPumpCurve", QStringLiteral("0:80,x"));
        QVERIFY(!d.chosenPump());
        QVERIFY(child<QLabel>(d, "lblChart")->isHidden());
        QVERIFY(!child<QLabel>(d, "lblError")->text().isEmpty());
    }

    void reportOfTheScreen()
    {
        TForm_Design d;
        fillWorkedExample(d);
        d.setChosenPump(QStringLiteral("CR 10-6"), PumpCurve({{0, 80}, {6, 75}, {12, 62}, {18, 40}}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(!d.writeReport(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(words.contains(QStringLiteral("11.90 m³/h @ 62.0 m")));
        QVERIFY(words.contains(QStringLiteral("CR 10-6")));
        QVERIFY(words.contains(QStringLiteral("Q (m³/h")));   // the set's chart
    }

    void selectionMenuCarriesTheDutyPoint()
    {
        SelectionContext context;
        TForm_SelCalc menu(context);
        context.TrailCaption.fill(QStringLiteral("earlier"));
        menu.selectForDutyPoint(11.9, 62);
        QCOMPARE(context.DesignedFlow, QStringLiteral("11.9"));
        QCOMPARE(context.DesignedHead, QStringLiteral("62"));
        QVERIFY(context.TrailCaption[0].isEmpty());   // a new selection starts
    }
};

QTEST_MAIN(TestDesignScreen)
#include "tst_designscreen.moc"
