// Where the sheet's image goes on the page.

#include "sheetprint.h"

#include <QTest>

class TestSheetPrint : public QObject
{
    Q_OBJECT

private slots:
    void targetRect_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QRect>("expected");
        // 912 x 6814 / 499 = 12453 is wider than the page: fill the width,
        // height 499 x 4760 / 912 = 2604.4, cut to whole pixels.
        QTest::newRow("sheet on a portrait page") << QSize(912, 499) << QSize(4760, 6814) << QRect(0, 0, 4760, 2604);
        // 912 x 2000 / 499 = 3655.3 is narrower than the page: fill the height.
        QTest::newRow("sheet on a wide page") << QSize(912, 499) << QSize(9000, 2000) << QRect(0, 0, 3655, 2000);
        // Scaled to the height it is exactly as wide as the page: not less,
        // so the width rule applies, with the same result.
        QTest::newRow("same proportions") << QSize(912, 499) << QSize(1824, 998) << QRect(0, 0, 1824, 998);
        QTest::newRow("tall image on a square page") << QSize(100, 400) << QSize(1000, 1000) << QRect(0, 0, 250, 1000);
        QTest::newRow("image larger than the page") << QSize(4000, 2000) << QSize(800, 1000) << QRect(0, 0, 800, 400);
        // Products beyond 32 bits must not overflow.
        QTest::newRow("very fine printer") << QSize(912, 499) << QSize(100000, 100000)
                                           << QRect(0, 0, 100000, 54714);
        QTest::newRow("empty image") << QSize(0, 499) << QSize(4760, 6814) << QRect();
        QTest::newRow("no printable area") << QSize(912, 499) << QSize(4760, 0) << QRect();
    }

    void targetRect()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, page);
        QFETCH(QRect, expected);
        QCOMPARE(SheetPrint::targetRect(image, page), expected);
    }
};

QTEST_GUILESS_MAIN(TestSheetPrint)
#include "tst_sheetprint.moc"
