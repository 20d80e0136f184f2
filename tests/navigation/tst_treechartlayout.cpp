#include "categorytree.h"
#include "treechartlayout.h"

#include <QHash>
#include <QTest>

class TestTreeChartLayout : public QObject
{
    Q_OBJECT

private slots:
    void oneBoxPerCategoryJoinedToItsParent();
};

void TestTreeChartLayout::oneBoxPerCategoryJoinedToItsParent()
{
    const QList<TreeChartLayout::Box> boxes = TreeChartLayout::boxes();
    QCOMPARE(boxes.size(), CategoryTree::all().size() + 1);
    QCOMPARE(boxes.front().code, CategoryTree::RootCode);

    const QRectF chart(QPointF(0, 0), TreeChartLayout::DesignSize);
    QHash<QString, QRectF> byCode;
    for (const auto &box : boxes) {
        QVERIFY2(chart.contains(box.rect), qPrintable(box.code));
        QVERIFY2(!byCode.contains(box.code), qPrintable(box.code));
        byCode.insert(box.code, box.rect);
    }
    for (const CategoryNode &n : CategoryTree::all()) {
        QVERIFY(byCode.contains(n.code));
        // Right to left: each level stands left of its parent.
        QVERIFY2(byCode[n.code].right() < byCode[n.parentCode()].left(), qPrintable(n.code));
    }
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes[i].rect.intersects(boxes[j].rect),
                     qPrintable(boxes[i].code + QLatin1Char(' ') + boxes[j].code));
}

QTEST_APPLESS_MAIN(TestTreeChartLayout)
#include "tst_treechartlayout.moc"
