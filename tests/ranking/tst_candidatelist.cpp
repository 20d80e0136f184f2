#include "candidatelist.h"
#include "pumpranking.h"
#include "tdatamodule1.h"
#include "testcatalogue.h"

#include <QLabel>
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

    // The list says where its pumps are judged, and says it again when a
    // window ranks once more with a static head; its headings say what they
    // show with their units, and their tooltips explain colours and reasons.
    void basisAndHeadings()
    {
        const QString file = m_dir.filePath(QStringLiteral("c.sqlite"));
        TDataModule1 dm;
        dm.openCatalogue(QString(), file);
        const QString series = QStringLiteral("T_Pump01_02_01_03_5");
        CandidateList list;
        list.setCandidates(m_ranked);
        QCOMPARE(list.basisLabel()->text(), CandidateList::basisText(Candidate::Basis::DutyFlow));
        QVERIFY(list.basisLabel()->text().contains(QStringLiteral("آبدهی خواسته")));
        list.setCandidates(PumpRanking::rankSeries(dm, series, QStringLiteral("15"), QStringLiteral("35"), 30.0)
                               .candidates);
        QCOMPARE(list.basisLabel()->text(), CandidateList::basisText(Candidate::Basis::Operating));
        QVERIFY(list.basisLabel()->text().contains(QStringLiteral("نقطهٔ کار")));
        // Pump 3 runs past its last row at this static head: its note says
        // so, whole in the tooltip.
        QTableWidget *table = list.table();
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("A-3"));
        const QString note = table->item(1, 6)->text();
        QVERIFY2(note.contains(QStringLiteral("بیرون از منحنی")) && note.contains(QStringLiteral("بزرگ‌تر از نیاز")),
                 qPrintable(note));
        QCOMPARE(table->item(1, 6)->toolTip(), note);

        const QStringList headings = CandidateList::headings();
        QVERIFY(headings.at(3).contains(QStringLiteral("QBep")) && headings.at(3).contains(QStringLiteral("(%)")));
        QVERIFY(headings.at(1).contains(QStringLiteral("(m)")) && headings.at(5).contains(QStringLiteral("(%)")));
        const QString classTip = table->horizontalHeaderItem(4)->toolTip();
        for (const char *colour : {"#008000", "#0000ff", "#ff8000", "#ff0000"})
            QVERIFY2(classTip.contains(QLatin1String(colour)), colour);
        const QString reasonTip = table->horizontalHeaderItem(6)->toolTip();
        for (const CandidateReason::Code code :
             {CandidateReason::Code::OffBep, CandidateReason::Code::Oversized, CandidateReason::Code::MotorOverload})
            QVERIFY(reasonTip.contains(CandidateReason{code}.text()));
        // New texts are written as Persian writes them.
        for (const QString &text : headings + QStringList{CandidateList::basisText(Candidate::Basis::Operating),
                                                          CandidateList::basisText(Candidate::Basis::DutyFlow),
                                                          CandidateReason{CandidateReason::Code::Oversized}.text(),
                                                          CandidateReason{CandidateReason::Code::RunsOffCurve}.text()})
            QVERIFY2(!text.contains(QChar(0x064A)) && !text.contains(QChar(0x0643)), qPrintable(text));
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
