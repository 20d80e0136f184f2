#include "categorynavigator.h"
#include "categorytree.h"
#include "selectioncontext.h"
#include "seriestables.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const CategoryNode &node(const QString &code)
{
    const CategoryNode *n = CategoryTree::find(code);
    if (!n)
        qFatal("no category %s", qPrintable(code));
    return *n;
}

QString caption(const QString &code)
{
    return node(code).caption;
}

QStringList trail(const SelectionContext &c)
{
    return QStringList(c.TrailCaption.begin(), c.TrailCaption.end());
}

// The categories from level 1 down to code.
QStringList pathTo(const QString &code)
{
    QStringList path;
    for (QString c = code; c != CategoryTree::RootCode; c = node(c).parentCode())
        path.prepend(c);
    return path;
}

} // namespace

class TestCategoryNavigator : public QObject
{
    Q_OBJECT

private slots:
    void treeHasTheFixedShape();
    void everyPageListsExactlyItsChildren();
    void leavesNameTheCatalogueSeriesAndPictures();

    void choiceWritesTrailAndNextScreen_data();
    void choiceWritesTrailAndNextScreen();
    void everyPathLeavesItsCaptionsInTheTrail();
    void workedExamples_data();
    void workedExamples();

    void leafAfterDeeperLeafClearsTheDeeperCaption();
    void otherBranchAfterBackRewritesPageAndBreadcrumb();
    void motorSpeedLeavesDifferOnlyInSecondCaption();
    void anotherLeafOverwritesTableNameAndCaption();
    void newSelectionStartsWithEmptyTrailAndKeepsTableName();
    void screensOutsideTheTreeAreRefused();
};

void TestCategoryNavigator::treeHasTheFixedShape()
{
    const QList<CategoryNode> &nodes = CategoryTree::all();
    QCOMPARE(nodes.size(), 39);
    QSet<QString> codes;
    int leaves = 0;
    for (const CategoryNode &n : nodes) {
        QVERIFY2(!codes.contains(n.code), qPrintable(n.code));
        codes.insert(n.code);
        QVERIFY(n.code.startsWith(u"01_"_s));
        QCOMPARE(n.code.count(u'_'), n.level);
        QVERIFY(n.level >= 1 && n.level <= 5);
        QVERIFY2(n.parentCode() == CategoryTree::RootCode || codes.contains(n.parentCode()),
                 "a parent comes before its children");
        QVERIFY(!n.caption.isEmpty());
        leaves += n.isLeaf() ? 1 : 0;
        if (!n.isLeaf()) {
            QCOMPARE(n.tableName, u"T_Pump"_s + n.code);
            QCOMPARE(n.page, u"Page_"_s + n.compactCode());
            QCOMPARE(n.picture, 0);
        } else {
            QVERIFY(n.page.isEmpty());
        }
    }
    QCOMPARE(leaves, 25);
    // The only one-digit groups are the four motor-speed leaves.
    for (const CategoryNode &n : nodes) {
        const bool speed = n.parentCode() == u"01_01_01"_s || n.parentCode() == u"01_01_02"_s;
        QCOMPARE(n.code.section(u'_', -1).size(), speed ? 1 : 2);
    }
    QCOMPARE(node(u"01_02_02_01_02_01"_s).buttonName(), u"BitBtn_010202010201"_s);
    QCOMPARE(node(u"01_01_01_1"_s).buttonName(), u"BitBtn_0101011"_s);
}

void TestCategoryNavigator::everyPageListsExactlyItsChildren()
{
    // TForm2 shows the root's children; TForm<n> one page per inner category
    // of level n-2, each listing exactly that category's children.
    QCOMPARE(CategoryTree::children(CategoryTree::RootCode).size(), 2);
    for (const CategoryNode *c : CategoryTree::children(CategoryTree::RootCode))
        QCOMPARE(c->screen(), 2);

    int pages = 0;
    for (int screen = 3; screen <= 6; ++screen) {
        for (const CategoryNode *owner : CategoryTree::pageOwners(screen)) {
            ++pages;
            const QList<const CategoryNode *> kids = CategoryTree::children(owner->code);
            QVERIFY2(!kids.isEmpty(), qPrintable(owner->code));
            for (const CategoryNode *kid : kids) {
                QCOMPARE(kid->screen(), screen);
                QCOMPARE(kid->parentCode(), owner->code);
            }
        }
    }
    QCOMPARE(pages, 14);
    for (const CategoryNode &n : CategoryTree::all())
        QCOMPARE(CategoryTree::children(n.code).isEmpty(), n.isLeaf());
    QCOMPARE(CategoryTree::pageOwners(2).size(), 0);
    QCOMPARE(CategoryTree::children(u"01_02_01_03"_s).size(), 5);
    QCOMPARE(CategoryTree::children(u"01_02_02_03"_s).size(), 1);
}

void TestCategoryNavigator::leavesNameTheCatalogueSeriesAndPictures()
{
    QStringList tables;
    QSet<int> pictures;
    for (const CategoryNode &n : CategoryTree::all()) {
        if (!n.isLeaf())
            continue;
        tables.append(n.tableName);
        QVERIFY2(n.picture >= 1 && n.picture <= 23, qPrintable(n.code));
        pictures.insert(n.picture);
        // A model or speed of a series: the parent's code and its own number;
        // a series with one model table: its own code and the number 1.
        const QString asModel = u"T_Pump%1_%2"_s.arg(n.parentCode()).arg(n.code.section(u'_', -1).toInt());
        const QString asSeries = u"T_Pump"_s + n.code + u"_1"_s;
        QVERIFY2(n.tableName == asModel || n.tableName == asSeries, qPrintable(n.code));
    }
    QCOMPARE(tables, SeriesTables::all());
    QCOMPARE(pictures.size(), 23); // every picture of the store serves some series
}

void TestCategoryNavigator::choiceWritesTrailAndNextScreen_data()
{
    QTest::addColumn<QStringList>("walk");
    QTest::addColumn<int>("screen");          // 0: the duty-point dialog
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expectedTrail"); // "stale": left as it was
    QTest::addColumn<int>("picture");

    const QString s = u"stale"_s;
    auto c = caption;
    QTest::newRow("level 1 inner")
        << QStringList{u"01_02"_s} << 3 << u"Page_0102"_s
        << QStringList{c(u"01_02"_s), {}, {}, {}, {}, {}} << 0;
    QTest::newRow("level 2 inner")
        << QStringList{u"01_02"_s, u"01_02_01"_s} << 4 << u"Page_010201"_s
        << QStringList{c(u"01_02"_s), c(u"01_02_01"_s), {}, {}, {}, {}} << 0;
    QTest::newRow("level 3 inner")
        << QStringList{u"01_02"_s, u"01_02_02"_s, u"01_02_02_01"_s} << 5 << u"Page_01020201"_s
        << QStringList{c(u"01_02"_s), c(u"01_02_02"_s), c(u"01_02_02_01"_s), {}, {}, {}} << 0;
    QTest::newRow("level 3 leaf")
        << QStringList{u"01_01"_s, u"01_01_02"_s, u"01_01_02_1"_s} << 0 << QString()
        << QStringList{s, s, c(u"01_01_02_1"_s), {}, {}, {}} << 22;
    QTest::newRow("level 4 inner")
        << QStringList{u"01_02"_s, u"01_02_02"_s, u"01_02_02_02"_s, u"01_02_02_02_03"_s} << 6
        << u"Page_0102020203"_s
        << QStringList{c(u"01_02"_s), c(u"01_02_02"_s), c(u"01_02_02_02"_s), c(u"01_02_02_02_03"_s), {}, {}}
        << 0;
    QTest::newRow("level 4 leaf")
        << QStringList{u"01_02"_s, u"01_02_01"_s, u"01_02_01_03"_s, u"01_02_01_03_05"_s} << 0 << QString()
        << QStringList{s, s, s, c(u"01_02_01_03_05"_s), {}, {}} << 4;
    QTest::newRow("level 5 leaf")
        << QStringList{u"01_02"_s, u"01_02_02"_s, u"01_02_02_02"_s, u"01_02_02_02_03"_s,
                       u"01_02_02_02_03_02"_s}
        << 0 << QString() << QStringList{s, s, s, s, c(u"01_02_02_02_03_02"_s), {}} << 12;
}

void TestCategoryNavigator::choiceWritesTrailAndNextScreen()
{
    QFETCH(QStringList, walk);
    QFETCH(int, screen);
    QFETCH(QString, page);
    QFETCH(QStringList, expectedTrail);
    QFETCH(int, picture);

    SelectionContext context;
    CategoryNavigator navigator(context);
    for (qsizetype i = 0; i + 1 < walk.size(); ++i)
        navigator.choose(node(walk[i]));
    // Whatever the last choice does not write must show as it was.
    for (QString &t : context.TrailCaption)
        t = u"stale"_s;

    const CategoryNode &last = node(walk.last());
    const CategoryNavigator::Step step = navigator.choose(last);

    QCOMPARE(context.TableName, last.tableName);
    QCOMPARE(trail(context), expectedTrail);
    if (screen == 0) {
        QCOMPARE(step.kind, CategoryNavigator::Step::OpenDutyPoint);
        QCOMPARE(step.picture, picture);
    } else {
        QCOMPARE(step.kind, CategoryNavigator::Step::OpenScreen);
        QCOMPARE(step.screen, screen);
        QCOMPARE(step.page, page);
        QCOMPARE(navigator.page(screen), page);
        // The breadcrumb of the next screen is the trail up to this level.
        QCOMPARE(navigator.breadcrumb(screen), expectedTrail.mid(0, last.level));
    }
}

void TestCategoryNavigator::everyPathLeavesItsCaptionsInTheTrail()
{
    for (const CategoryNode &target : CategoryTree::all()) {
        SelectionContext context;
        context.TrailCaption.fill(u"old"_s);
        CategoryNavigator navigator(context);
        CategoryNavigator::Step step;
        QStringList captions;
        for (const QString &code : pathTo(target.code)) {
            step = navigator.choose(node(code));
            captions.append(caption(code));
        }
        while (captions.size() < 6)
            captions.append(QString());
        QCOMPARE(trail(context), captions);
        QCOMPARE(context.TableName, target.tableName);
        if (target.isLeaf()) {
            QCOMPARE(step.picture, target.picture);
        } else {
            QCOMPARE(step.screen, target.level + 2);
            QCOMPARE(navigator.breadcrumb(step.screen), captions.mid(0, target.level));
        }
    }
}

void TestCategoryNavigator::workedExamples_data()
{
    QTest::addColumn<QStringList>("walk");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("expectedTrail");
    QTest::addColumn<int>("picture");

    QTest::newRow("2CDX")
        << QStringList{u"01_02"_s, u"01_02_02"_s, u"01_02_02_01"_s, u"01_02_02_01_02"_s, u"01_02_02_01_02_01"_s}
        << u"T_Pump01_02_02_01_02_1"_s
        << QStringList{u"خارجي (2900 دور)"_s, u"استيل"_s, u"سانتريفوژ افقي"_s, u"ابار ايتاليا"_s, u"2CDX"_s, {}}
        << 1;
    QTest::newRow("WKL 2900")
        << QStringList{u"01_01"_s, u"01_01_01"_s, u"01_01_01_2"_s} << u"T_Pump01_01_01_2"_s
        << QStringList{u"ايراني (چدني پمپيران)"_s, u"طبقاتي افقي WKL"_s, u"با الکتروموتور 2900 دور"_s, {}, {}, {}}
        << 23;
}

void TestCategoryNavigator::workedExamples()
{
    QFETCH(QStringList, walk);
    QFETCH(QString, tableName);
    QFETCH(QStringList, expectedTrail);
    QFETCH(int, picture);

    SelectionContext context;
    CategoryNavigator navigator(context);
    CategoryNavigator::Step step;
    for (const QString &code : walk)
        step = navigator.choose(node(code));
    QCOMPARE(context.TableName, tableName);
    QCOMPARE(trail(context), expectedTrail);
    QCOMPARE(step.kind, CategoryNavigator::Step::OpenDutyPoint);
    QCOMPARE(step.picture, picture);
}

void TestCategoryNavigator::leafAfterDeeperLeafClearsTheDeeperCaption()
{
    SelectionContext context;
    CategoryNavigator navigator(context);
    for (const QString &code : pathTo(u"01_02_02_02_03_01"_s))
        navigator.choose(node(code));
    QCOMPARE(context.TrailCaption[4], u"مدل CHV"_s);
    const QStringList onForm5 = navigator.breadcrumb(5);

    // Back from TForm6 to TForm5 changes nothing; then a level-4 leaf there.
    const auto step = navigator.choose(node(u"01_02_02_02_01"_s));
    QCOMPARE(step.picture, 17);
    QCOMPARE(context.TableName, u"T_Pump01_02_02_02_01_1"_s);
    QCOMPARE(context.TrailCaption[3], u"مدل SV لوارا ايتاليا"_s);
    QVERIFY(context.TrailCaption[4].isEmpty());
    QVERIFY(context.TrailCaption[5].isEmpty());
    QCOMPARE(navigator.breadcrumb(5), onForm5);
    QCOMPARE(trail(context).mid(0, 3), onForm5);
}

void TestCategoryNavigator::otherBranchAfterBackRewritesPageAndBreadcrumb()
{
    SelectionContext context;
    CategoryNavigator navigator(context);
    navigator.choose(node(u"01_02"_s));
    navigator.choose(node(u"01_02_01"_s));
    navigator.choose(node(u"01_02_01_01"_s));
    QCOMPARE(navigator.page(4), u"Page_010201"_s);

    // Back from TForm5 and TForm4 to TForm3, then the other level-2 category.
    const auto step = navigator.choose(node(u"01_02_02"_s));
    QCOMPARE(step.screen, 4);
    QCOMPARE(navigator.page(4), u"Page_010202"_s);
    QCOMPARE(navigator.breadcrumb(4), (QStringList{u"خارجي (2900 دور)"_s, u"استيل"_s}));
    QCOMPARE(trail(context), (QStringList{u"خارجي (2900 دور)"_s, u"استيل"_s, {}, {}, {}, {}}));
    // TForm5 still holds its last state until a choice opens it again.
    QCOMPARE(navigator.page(5), u"Page_01020101"_s);
}

void TestCategoryNavigator::motorSpeedLeavesDifferOnlyInSecondCaption()
{
    SelectionContext first;
    CategoryNavigator a(first);
    for (const QString &code : pathTo(u"01_01_01_1"_s))
        a.choose(node(code));
    SelectionContext second;
    CategoryNavigator b(second);
    for (const QString &code : pathTo(u"01_01_02_1"_s))
        b.choose(node(code));

    QCOMPARE(first.TrailCaption[0], second.TrailCaption[0]);
    QCOMPARE(first.TrailCaption[2], second.TrailCaption[2]);
    QVERIFY(first.TrailCaption[1] != second.TrailCaption[1]);
    QVERIFY(first.TableName != second.TableName);
}

void TestCategoryNavigator::anotherLeafOverwritesTableNameAndCaption()
{
    SelectionContext context;
    CategoryNavigator navigator(context);
    for (const QString &code : pathTo(u"01_02_01_01_01"_s))
        navigator.choose(node(code));
    QCOMPARE(context.TableName, u"T_Pump01_02_01_01_1"_s);

    // The duty-point dialog closed: the same screen and page, another leaf.
    const auto step = navigator.choose(node(u"01_02_01_01_04"_s));
    QCOMPARE(context.TableName, u"T_Pump01_02_01_01_4"_s);
    QCOMPARE(context.TrailCaption[3], u"مدل CMT"_s);
    QCOMPARE(step.picture, 21);
    QCOMPARE(navigator.page(5), u"Page_01020101"_s);
}

void TestCategoryNavigator::newSelectionStartsWithEmptyTrailAndKeepsTableName()
{
    SelectionContext context;
    CategoryNavigator navigator(context);
    for (const QString &code : pathTo(u"01_02_02_03_01"_s))
        navigator.choose(node(code));
    // The start button of the selection menu.
    context.clearTrail();
    QCOMPARE(trail(context), QStringList(6));
    QCOMPARE(context.TableName, u"T_Pump01_02_02_03_01_1"_s);
    navigator.choose(node(u"01_01"_s));
    QCOMPARE(context.TableName, u"T_Pump01_01"_s);
}

void TestCategoryNavigator::screensOutsideTheTreeAreRefused()
{
    SelectionContext context;
    CategoryNavigator navigator(context);
    QVERIFY(navigator.breadcrumb(2).isEmpty());
    QVERIFY(navigator.page(6).isEmpty());
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, navigator.page(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, navigator.breadcrumb(7));
}

QTEST_APPLESS_MAIN(TestCategoryNavigator)
#include "tst_categorynavigator.moc"
