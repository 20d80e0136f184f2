#include "boxanswerer.h"
#include "categorytree.h"
#include "modalscript.h"
#include "navigationchain.h"
#include "seriestables.h"
#include "testcatalogue.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList labels(QWidget *screen)
{
    QStringList out;
    for (int k = 2; auto *label = screen->findChild<QLabel *>(u"Label_Form%1"_s.arg(k)); ++k)
        out.append(label->text());
    return out;
}

QString currentPage(QWidget *screen)
{
    auto *notebook = screen->findChild<QStackedWidget *>(u"Notebook1"_s);
    return notebook && notebook->currentWidget() ? notebook->currentWidget()->objectName() : QString();
}

} // namespace

class TestCategoryScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screensAreBuiltFromTheTree();
    void buttonsStandInPairsInCodeOrder_data();
    void buttonsStandInPairsInCodeOrder();
    void walkWritesBreadcrumbAndBackKeepsIt();
    void seriesPutsItsPictureOnTheSheetAndOpensDutyPoint();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<NavigationChain> m_chain;
};

void TestCategoryScreens::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A small catalogue with every series of the tree.
    const QString file = m_dir.filePath(u"catalogue.sqlite"_s);
    for (const QString &table : SeriesTables::all())
        TestCatalogue::addSeries(file, table, {{1, 1, u"P1"_s}, {2, 1, u"P2"_s}},
                                 {{1, 2, 30, 1, 1}, {1, 4, 25, 1, 1}, {2, 2, 50, 2, 1}, {2, 4, 45, 2, 1}});
    m_chain = std::make_unique<NavigationChain>(file);
}

void TestCategoryScreens::screensAreBuiltFromTheTree()
{
    for (int n = 2; n <= 6; ++n) {
        CategoryScreen *screen = m_chain->screen(n);
        QCOMPARE(screen->objectName(), u"TForm%1"_s.arg(n));
        QCOMPARE(screen->size(), n == 2 ? QSize(621, 191) : QSize(912, 442));
        QCOMPARE(screen->minimumSize(), screen->maximumSize());
        QVERIFY(screen->windowTitle().isEmpty());
        QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
        const Qt::WindowFlags flags = screen->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // Label_Form2 .. Label_Form<n-1>, and no more.
        QCOMPARE(labels(screen).size(), n - 2);

        auto *back = screen->findChild<QPushButton *>(u"BitBtn3"_s);
        QVERIFY(back);
        QCOMPARE(back->text(), u"بازگشت"_s);
        QVERIFY(back->x() < 20);
        QVERIFY(back->geometry().bottom() > screen->height() - 20);

        // Every category of the level stands here, on its parent's page.
        int buttons = 0;
        for (const CategoryNode &category : CategoryTree::all()) {
            if (category.screen() != n)
                continue;
            ++buttons;
            auto *button = screen->findChild<QPushButton *>(category.buttonName());
            QVERIFY2(button, qPrintable(category.buttonName()));
            QCOMPARE(button->text(), category.caption);
            QCOMPARE(button->size(), CategoryScreen::ButtonSize);
            QCOMPARE(button->font().pixelSize(), 20);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(button->layoutDirection(),
                     category.caption == u"2CDX"_s || category.caption == u"3LM"_s ? Qt::LeftToRight
                                                                                   : Qt::RightToLeft);
            const QString page = n == 2 ? screen->objectName() : button->parentWidget()->objectName();
            QCOMPARE(page, n == 2 ? screen->objectName() : u"Page_"_s + QString(category.parentCode()).remove(u'_'));
        }
        QCOMPARE(screen->findChildren<QPushButton *>().size(), buttons + 1);

        auto *notebook = screen->findChild<QStackedWidget *>(u"Notebook1"_s);
        QCOMPARE(notebook != nullptr, n > 2);
        if (notebook) {
            QCOMPARE(notebook->count(), CategoryTree::pageOwners(n).size());
            for (const CategoryNode *owner : CategoryTree::pageOwners(n))
                QVERIFY2(notebook->findChild<QWidget *>(owner->page), qPrintable(owner->page));
        }
    }
}

void TestCategoryScreens::buttonsStandInPairsInCodeOrder_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("parent");
    // One letter per button in code order: R and L a pair, C centred alone.
    QTest::addColumn<QString>("places");

    QTest::newRow("TForm2") << 2 << u"01"_s << u"RL"_s;
    QTest::newRow("two") << 3 << u"01_02"_s << u"RL"_s;
    QTest::newRow("three: the third below") << 4 << u"01_02_01"_s << u"RLC"_s;
    QTest::newRow("four") << 5 << u"01_02_02_02"_s << u"RLRL"_s;
    QTest::newRow("five: the third between") << 5 << u"01_02_01_03"_s << u"RLCRL"_s;
    QTest::newRow("one alone") << 5 << u"01_02_02_03"_s << u"C"_s;
    QTest::newRow("three on TForm6") << 6 << u"01_02_02_01_01"_s << u"RLC"_s;
}

void TestCategoryScreens::buttonsStandInPairsInCodeOrder()
{
    QFETCH(int, screen);
    QFETCH(QString, parent);
    QFETCH(QString, places);

    QWidget *form = m_chain->screen(screen);
    const QList<const CategoryNode *> kids = CategoryTree::children(parent);
    QCOMPARE(kids.size(), places.size());
    int lastTop = -1;
    int rowTop = -1;
    for (qsizetype i = 0; i < kids.size(); ++i) {
        auto *button = form->findChild<QPushButton *>(kids[i]->buttonName());
        const QRect r = button->geometry();
        const int pageWidth = button->parentWidget()->width();
        const QChar place = places[i];
        if (place == u'L') {
            // Beside its pair partner, on the left.
            QCOMPARE(r.top(), rowTop);
            QVERIFY(r.right() < pageWidth / 2);
        } else {
            QVERIFY(r.top() > lastTop);
            rowTop = r.top();
            if (place == u'R')
                QVERIFY(r.left() > pageWidth / 2);
            else
                QVERIFY(qAbs(r.center().x() - pageWidth / 2) <= 1);
        }
        QVERIFY(button->parentWidget()->rect().contains(r));
        lastTop = r.top();
    }
}

void TestCategoryScreens::walkWritesBreadcrumbAndBackKeepsIt()
{
    BoxAnswerer answerer;
    ModalScript script(answerer);
    const QString foreign = u"خارجي (2900 دور)"_s;
    const QString steel = u"استيل"_s;
    const QString vertical = u"عمودي طبقاتي"_s;
    const QString grundfos = u"گراندفوس"_s;

    script.then(u"TForm2"_s, [](QWidget *w) { clickButton(w, u"BitBtn_0102"_s); });
    script.then(u"TForm3"_s, [&](QWidget *w) {
        QCOMPARE(labels(w), QStringList{foreign});
        QCOMPARE(currentPage(w), u"Page_0102"_s);
        clickButton(w, u"BitBtn_010201"_s);
    });
    // First down the cast-iron branch, then back and down the steel one.
    script.then(u"TForm4"_s, [&](QWidget *w) {
        QCOMPARE(currentPage(w), u"Page_010201"_s);
        clickButton(w, u"BitBtn3"_s);
    });
    script.then(u"TForm3"_s, [&](QWidget *w) { clickButton(w, u"BitBtn_010202"_s); });
    script.then(u"TForm4"_s, [&](QWidget *w) {
        QCOMPARE(labels(w), (QStringList{foreign, steel}));
        QCOMPARE(currentPage(w), u"Page_010202"_s);
        clickButton(w, u"BitBtn_01020202"_s);
    });
    script.then(u"TForm5"_s, [&](QWidget *w) {
        QCOMPARE(labels(w), (QStringList{foreign, steel, vertical}));
        clickButton(w, u"BitBtn_0102020203"_s);
    });
    script.then(u"TForm6"_s, [&](QWidget *w) {
        QCOMPARE(labels(w), (QStringList{foreign, steel, vertical, grundfos}));
        QCOMPARE(currentPage(w), u"Page_0102020203"_s);
        // The staircase: each line lower and about 100 pixels further left,
        // right-aligned.
        for (int k = 3; k <= 5; ++k) {
            const auto *upper = w->findChild<QLabel *>(u"Label_Form%1"_s.arg(k - 1));
            const auto *lower = w->findChild<QLabel *>(u"Label_Form%1"_s.arg(k));
            QVERIFY(lower->geometry().top() >= upper->geometry().bottom());
            QVERIFY(qAbs(upper->geometry().right() - lower->geometry().right() - 100) <= 10);
            QCOMPARE(lower->alignment() & (Qt::AlignRight | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
            QCOMPARE(lower->font().pixelSize(), 20);
        }
        const auto *first = w->findChild<QLabel *>(u"Label_Form2"_s);
        QVERIFY(first->geometry().right() > w->width() - 30);
        QVERIFY(first->geometry().top() < 20);
        w->close(); // the close box, like the back button
    });
    script.then(u"TForm5"_s, [&](QWidget *w) {
        QCOMPARE(labels(w), (QStringList{foreign, steel, vertical}));
        QCOMPARE(currentPage(w), u"Page_01020202"_s);
        clickButton(w, u"BitBtn3"_s);
    });
    for (const char *screen : {"TForm4", "TForm3", "TForm2"})
        script.then(QLatin1String(screen), [](QWidget *w) { clickButton(w, u"BitBtn3"_s); });

    m_chain->form2.enter();
    QVERIFY2(script.finished(), qPrintable(script.failure()));
    QVERIFY(answerer.seen().isEmpty());
    // Back clears nothing: the trail of the last choice is still there.
    QCOMPARE(m_chain->context.TrailCaption[3], grundfos);
    // And the screens keep their state between visits.
    QCOMPARE(labels(&m_chain->form6), (QStringList{foreign, steel, vertical, grundfos}));
}

void TestCategoryScreens::seriesPutsItsPictureOnTheSheetAndOpensDutyPoint()
{
    BoxAnswerer answerer;
    ModalScript script(answerer);
    m_chain->sheet.setPicture(QImage());
    QImage seenOnSheet;
    QString seenTable;

    script.then(u"TForm2"_s, [](QWidget *w) { clickButton(w, u"BitBtn_0101"_s); });
    script.then(u"TForm3"_s, [](QWidget *w) { clickButton(w, u"BitBtn_010102"_s); });
    script.then(u"TForm4"_s, [](QWidget *w) { clickButton(w, u"BitBtn_0101021"_s); });
    script.then(u"TForm99"_s, [&](QWidget *w) {
        seenOnSheet = m_chain->sheet.picture();
        seenTable = m_chain->context.TableName;
        w->close();
    });
    // Back on the same screen and page, another series at once.
    script.then(u"TForm4"_s, [](QWidget *w) {
        QCOMPARE(currentPage(w), u"Page_010102"_s);
        clickButton(w, u"BitBtn_0101022"_s);
    });
    script.then(u"TForm99"_s, [](QWidget *w) { w->close(); });
    for (const char *screen : {"TForm4", "TForm3", "TForm2"})
        script.then(QLatin1String(screen), [](QWidget *w) { clickButton(w, u"BitBtn3"_s); });

    m_chain->form2.enter();
    QVERIFY2(script.finished(), qPrintable(script.failure()));
    QCOMPARE(seenTable, u"T_Pump01_01_02_1"_s);
    QCOMPARE(seenOnSheet, m_chain->pictures.picture(22));
    QCOMPARE(m_chain->context.TableName, u"T_Pump01_01_02_2"_s);
    QCOMPARE(m_chain->context.TrailCaption[2], u"با الکتروموتور 2900 دور"_s);
    if (QFile::exists(u":/pumps/img_22.svg"_s))
        QVERIFY(!seenOnSheet.isNull());
    // The sheet has a copy: the store keeps its own picture.
    QVERIFY(m_chain->pictures.picture(22).constBits() != m_chain->sheet.picture().constBits()
            || m_chain->sheet.picture().isNull());
}

QTEST_MAIN(TestCategoryScreens)
#include "tst_categoryscreens.moc"
