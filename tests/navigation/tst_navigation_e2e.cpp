// From the selection menu down the category tree to every series of the
// sample catalogue, a duty point typed and confirmed, and the result sheet
// checked for its trail and picture.
#include "boxanswerer.h"
#include "categorytree.h"
#include "modalscript.h"
#include "navigationchain.h"
#include "picturebutton.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct DutyPoint
{
    QString flow;
    QString pressure;
};

struct SheetSeen
{
    bool shown = false;
    QStringList trail;
    QImage picture;
    QString model;
};

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The categories from level 1 down to code.
QStringList pathTo(const QString &code)
{
    QStringList path;
    for (QString c = code; c != CategoryTree::RootCode; c = CategoryTree::find(c)->parentCode())
        path.prepend(c);
    return path;
}

QStringList trailOf(const QString &leaf)
{
    QStringList trail;
    for (const QString &code : pathTo(leaf))
        trail.append(CategoryTree::find(code)->caption);
    while (trail.size() < 6)
        trail.append(QString());
    return trail;
}

QString screenOf(const QString &code)
{
    return u"TForm%1"_s.arg(CategoryTree::find(code)->screen());
}

QString buttonOf(const QString &code)
{
    return CategoryTree::find(code)->buttonName();
}

} // namespace

class TestNavigationEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySeriesReachesTheResultSheet_data();
    void everySeriesReachesTheResultSheet();
    void backUpTheTreeAndChooseAgain();

private:
    // Down from the tree's first screen to a series, confirm the duty point,
    // record the sheet, and back up as far as the given screen (2: all the
    // way, leaving TForm2 to the caller).
    void down(ModalScript &script, const QStringList &codes);
    void series(ModalScript &script, const QString &leaf, SheetSeen &seen);
    void back(ModalScript &script, int fromScreen, int toScreen);

    std::unique_ptr<NavigationChain> m_chain;
    QHash<QString, DutyPoint> m_duty;
};

void TestNavigationEndToEnd::initTestCase()
{
    const QString file = QStringLiteral(NORVELA_SAMPLE_CATALOGUE_FILE);
    if (!QFile::exists(file))
        QSKIP("the sample catalogue has not been built");

    // A duty point inside each series' range: a middle catalogue flow and a
    // pressure that one of its pumps gives there.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"dutypoints"_s);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QVERIFY(db.open());
        for (const CategoryNode &n : CategoryTree::all()) {
            if (!n.isLeaf())
                continue;
            QSqlQuery q(db);
            QVERIFY(q.exec(u"SELECT DISTINCT WaterOut FROM %1_Out ORDER BY WaterOut"_s.arg(n.tableName)));
            QList<double> flows;
            while (q.next())
                flows.append(q.value(0).toDouble());
            QVERIFY2(flows.size() >= 2, qPrintable(n.tableName));
            const double flow = flows[flows.size() / 2];
            QVERIFY(q.prepare(u"SELECT PSI FROM %1_Out WHERE WaterOut = ? ORDER BY PSI"_s.arg(n.tableName)));
            q.addBindValue(flow);
            QVERIFY(q.exec());
            QList<double> pressures;
            while (q.next())
                pressures.append(q.value(0).toDouble());
            QVERIFY(!pressures.isEmpty());
            m_duty.insert(n.code, {numberText(flow), numberText(pressures[pressures.size() / 2])});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"dutypoints"_s);
    m_chain = std::make_unique<NavigationChain>(file);
}

void TestNavigationEndToEnd::down(ModalScript &script, const QStringList &codes)
{
    for (const QString &code : codes)
        script.then(screenOf(code), [button = buttonOf(code)](QWidget *w) { clickButton(w, button); });
}

void TestNavigationEndToEnd::series(ModalScript &script, const QString &leaf, SheetSeen &seen)
{
    down(script, {leaf});
    const DutyPoint duty = m_duty.value(leaf);
    script.then(u"TForm99"_s, [duty](QWidget *w) {
        auto *flow = w->findChild<QComboBox *>(u"cbbEdit1"_s);
        auto *pressure = w->findChild<QComboBox *>(u"cbbEdit2"_s);
        QVERIFY2(flow && pressure && flow->lineEdit() && pressure->lineEdit(), "the duty-point boxes");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Typed as a user would: into the flow box, then over to the
        // pressure box (leaving the flow box brackets the flow).
        flow->setFocus(Qt::MouseFocusReason);
        flow->lineEdit()->clear();
        QTest::keyClicks(flow->lineEdit(), duty.flow);
        pressure->setFocus(Qt::TabFocusReason);
        pressure->lineEdit()->clear();
        QTest::keyClicks(pressure->lineEdit(), duty.pressure);
        clickButton(w, u"BitBtn1"_s);
    });
    script.then(u"TForm_ResultPump"_s, [&seen](QWidget *w) {
        seen.shown = true;
        for (int i = 1; i <= 6; ++i) {
            auto *line = w->findChild<QLabel *>(u"Label_%1"_s.arg(i));
            seen.trail.append(line ? line->text() : u"<no Label_%1>"_s.arg(i));
        }
        if (auto *model = w->findChild<QLineEdit *>(u"edt1"_s))
            seen.model = model->text();
        seen.picture = static_cast<TForm_ResultPump *>(w)->picture();
        w->close();
    });
    script.then(u"TForm99"_s, [](QWidget *w) { clickButton(w, u"BitBtn2"_s); });
}

void TestNavigationEndToEnd::back(ModalScript &script, int fromScreen, int toScreen)
{
    for (int n = fromScreen; n >= toScreen; --n)
        script.then(u"TForm%1"_s.arg(n), [](QWidget *w) { clickButton(w, u"BitBtn3"_s); });
}

void TestNavigationEndToEnd::everySeriesReachesTheResultSheet_data()
{
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<int>("picture");

    // Picture numbers as the picture table of the series gives them.
    const std::pair<const char *, int> rows[] = {
        {"01_01_01_1", 23},        {"01_01_01_2", 23},        {"01_01_02_1", 22},
        {"01_01_02_2", 22},        {"01_02_01_01_01", 20},    {"01_02_01_01_02", 19},
        {"01_02_01_01_03", 18},    {"01_02_01_01_04", 21},    {"01_02_01_02", 15},
        {"01_02_01_03_01", 2},     {"01_02_01_03_02", 3},     {"01_02_01_03_03", 5},
        {"01_02_01_03_04", 6},     {"01_02_01_03_05", 4},     {"01_02_02_01_01_01", 13},
        {"01_02_02_01_01_02", 14}, {"01_02_02_01_01_03", 16}, {"01_02_02_01_02_01", 1},
        {"01_02_02_01_02_02", 7},  {"01_02_02_02_01", 17},    {"01_02_02_02_02", 8},
        {"01_02_02_02_03_01", 10}, {"01_02_02_02_03_02", 12}, {"01_02_02_02_04", 9},
        {"01_02_02_03_01", 11},
    };
    for (const auto &[leaf, picture] : rows)
        QTest::newRow(leaf) << QString::fromLatin1(leaf) << picture;
}

void TestNavigationEndToEnd::everySeriesReachesTheResultSheet()
{
    QFETCH(QString, leaf);
    QFETCH(int, picture);

    BoxAnswerer answerer;
    ModalScript script(answerer);
    SheetSeen seen;
    const QStringList path = pathTo(leaf);

    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { clickButton(w, u"SpeedButton3"_s); });
    down(script, path.mid(0, path.size() - 1));
    series(script, leaf, seen);
    back(script, CategoryTree::find(leaf)->screen(), 2);
    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { w->close(); });

    m_chain->selCalc.exec();
    QVERIFY2(script.finished(), qPrintable(script.failure() + u" after "_s + script.visited().join(u", ")));
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.texts().join(u"; ")));
    QVERIFY(seen.shown);
    QVERIFY(!seen.model.isEmpty());
    QCOMPARE(seen.trail, trailOf(leaf));
    QCOMPARE(m_chain->context.TableName, CategoryTree::find(leaf)->tableName);
    QCOMPARE(seen.picture, m_chain->pictures.picture(picture));
    if (QFile::exists(u":/pumps/img_%1.svg"_s.arg(picture)))
        QVERIFY(!seen.picture.isNull());
}

void TestNavigationEndToEnd::backUpTheTreeAndChooseAgain()
{
    BoxAnswerer answerer;
    ModalScript script(answerer);
    SheetSeen cr, sv, fhe, wkl;

    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { clickButton(w, u"SpeedButton3"_s); });
    down(script, {u"01_02"_s, u"01_02_02"_s, u"01_02_02_02"_s, u"01_02_02_02_03"_s});
    series(script, u"01_02_02_02_03_02"_s, cr);
    // Back to TForm5 and a level-4 series there.
    back(script, 6, 6);
    series(script, u"01_02_02_02_01"_s, sv);
    // Back to TForm3 and down the other level-2 branch.
    back(script, 5, 4);
    script.then(u"TForm3"_s, [](QWidget *w) { clickButton(w, u"BitBtn_010201"_s); });
    script.then(u"TForm4"_s, [](QWidget *w) {
        auto *crumb = w->findChild<QLabel *>(u"Label_Form3"_s);
        QCOMPARE(crumb->text(), u"چدني (سانتريفوژ زميني)"_s);
        clickButton(w, u"BitBtn_01020102"_s);
    });
    script.then(u"TForm99"_s, [](QWidget *w) { w->close(); }); // no duty point this time
    script.then(u"TForm4"_s, [](QWidget *w) { w->close(); });
    back(script, 3, 2);
    // A new selection from the menu.
    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { clickButton(w, u"SpeedButton3"_s); });
    down(script, {u"01_01"_s, u"01_01_01"_s});
    series(script, u"01_01_01_1"_s, wkl);
    back(script, 4, 2);
    // The Lowara FHE series, reached again, now with a duty point.
    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { clickButton(w, u"SpeedButton3"_s); });
    down(script, {u"01_02"_s, u"01_02_01"_s});
    series(script, u"01_02_01_02"_s, fhe);
    back(script, 4, 2);
    script.then(u"TForm_SelCalc"_s, [](QWidget *w) { w->close(); });

    m_chain->selCalc.exec();
    QVERIFY2(script.finished(), qPrintable(script.failure() + u" after "_s + script.visited().join(u", ")));
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.texts().join(u"; ")));

    QCOMPARE(cr.trail, trailOf(u"01_02_02_02_03_02"_s));
    // The level-5 caption of the first choice is gone.
    QCOMPARE(sv.trail, trailOf(u"01_02_02_02_01"_s));
    QVERIFY(sv.trail[4].isEmpty());
    QCOMPARE(sv.picture, m_chain->pictures.picture(17));
    // Only the new path after starting again from the menu.
    QCOMPARE(wkl.trail, trailOf(u"01_01_01_1"_s));
    QCOMPARE(wkl.picture, m_chain->pictures.picture(23));
    QCOMPARE(fhe.trail, trailOf(u"01_02_01_02"_s));
    QCOMPARE(fhe.picture, m_chain->pictures.picture(15));
    QCOMPARE(m_chain->context.TableName, u"T_Pump01_02_01_02_1"_s);
}

QTEST_MAIN(TestNavigationEndToEnd)
#include "tst_navigation_e2e.moc"
