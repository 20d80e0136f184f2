/*
 * Runs StoreText::trimmed over a table of inputs and checks that blanks, line ends, control
 * characters and no-break spaces go from both ends of a text, while what stands between them is
 * kept.
 */
#include "storetext.h"

#include <QTest>

class TestStoreText : public QObject
{
    Q_OBJECT

private slots:
    void trimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Server-1" << "Server-1";
        QTest::newRow("blanks around") << "  Server-1  " << "Server-1";
        QTest::newRow("tabs and line ends") << "\t\r\nServer-1\n" << "Server-1";
        QTest::newRow("control characters") << QString("\x01\x1f" "Server-1\x7f\x02") << "Server-1";
        QTest::newRow("C1 controls and no-break space") << QString::fromUtf16(u"\u0085\u00a0Server-1\u009f") << "Server-1";
        // Only the ends are cut: the double blank inside comes back double, where
        // QString::simplified would leave one.
        QTest::newRow("inner blanks kept") << " Windows  2003 Server " << "Windows  2003 Server";
        QTest::newRow("only blanks") << " \t " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("Persian kept") << QString::fromUtf16(u" \u0633\u0631\u0648\u0631 ") << QString::fromUtf16(u"\u0633\u0631\u0648\u0631");
    }

    void trimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(StoreText::trimmed(typed), stored);
    }
};

// The guiless main needs no display.
QTEST_GUILESS_MAIN(TestStoreText)
#include "tst_storetext.moc"
