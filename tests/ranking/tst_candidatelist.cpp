#include "candidatelist.h"
#include "pumpranking.h"
#include "tdatamodule1.h"
#include "testcatalogue.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The candidate list on a ranking from a real catalogue file.
class TestCandidateList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<Candidate> m_ranked;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("c.sqlite"));
        const QString series = QStringLiteral("T_Pump01_02_01_03_5");
        // At 15 m³/h and 35 m: pump 2 (36 m, first choice) and 3 (50 m)
        // meet, pumps 1 (25 m) and 4 (24 m) do not.
        TestCatalogue::addSeries(file, series, {{1, 1, "A-1"}, {2, 1, "A-2"}, {3, 2, "A-3"}, {4, 2, "A-4"}},
                                 {{1, 10, 30, 1, 1}, {1, 20, 20, 2, 1}, {2, 10, 40, 2, 1}, {2, 20, 32, 1, 1},
                                  {3, 10, 55, 3, 2}, {3, 20, 45, 3, 2}, {4, 10, 28, 4, 2}, {4, 20, 20, 4, 2}});
        TDataModule1 dm;
        dm.openCatalogue(QString(), file);
        m_ranked = PumpRanking::rankSeries(dm, series, QStringLiteral("15"), QStringLiteral("35")).candidates;
        QCOMPARE(m_ranked.size(), 4);
    }

    void rowsAndNearMisses_data()
    {
        QTest::addColumn<int>("nearMisses");
        QTest::addColumn<QString>("models");
        QTest::newRow("none") << 0 << "A-2 A-3";
        QTest::newRow("the nearest") << 1 << "A-2 A-3 A-1";
        QTest::newRow("more than there are") << 5 << "A-2 A-3 A-1 A-4";
    }

    void rowsAndNearMisses()
    {
        QFETCH(int, nearMisses);
        QFETCH(QString, models);
        CandidateList list;
        list.setCandidates(m_ranked, nearMisses);
        QTableWidget *table = list.table();
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row)
            shown << table->item(row, 0)->text();
        QCOMPARE(shown.join(u' '), models);
        // The first choice is said so; a near miss says why it misses.
        QVERIFY(table->item(0, 6)->text().contains(QStringLiteral("انتخاب اول کاتالوگ")));
        QVERIFY(!table->item(1, 6)->text().contains(QStringLiteral("انتخاب اول")));
        if (table->rowCount() > 2)
            QVERIFY(table->item(2, 6)->text().contains(QStringLiteral("10 متر")));
        // Class 2 in the sheet's blue.
        QCOMPARE(table->item(0, 4)->background().color(), QColor(0, 0, 255));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("36"));
    }

    void choosingARow()
    {
        CandidateList list;
        list.setCandidates(m_ranked);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy chosen(&list, &CandidateList::candidateChosen);
        QTableWidget *table = list.table();
        const QRect cell = table->visualItemRect(table->item(1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<Candidate>().idPump, 3);

        // Marking the pump the sheet shows chooses nothing.
        list.markShown(2);
        QCOMPARE(table->currentRow(), 0);
        QCOMPARE(chosen.size(), 1);
    }
};

QTEST_MAIN(TestCandidateList)
#include "tst_candidatelist.moc"
