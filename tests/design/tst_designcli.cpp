#include "programrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// norvela-design run as a process, as scripts run it.
class TestDesignCli : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void inputFileAndOverrides();
    void fixtureMethods_data();
    void fixtureMethods();
    void badInput_data();
    void badInput();
    void report();
    void reportThatCannotBeWritten();

private:
    struct Run
    {
        int status = -1;
        QByteArray out;
        QString err;
        QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    };
    static Run run(const QStringList &args)
    {
        const ProgramRun r = runProgram(QStringLiteral(NORVELA_DESIGN), args,
                                        QProcessEnvironment::systemEnvironment(), 60000);
        return {r.exitCode, r.out, r.err};
    }
    static QStringList worked()
    {
        return {"--method", "table", "--building", "residential-2bath", "--count", "40", "--height", "32",
                "--floor-area", "300", "--friction", "10", "--residual", "20", "--inlet", "0",
                "--tank-starts", "20", "--cut-in", "5", "--cut-out", "7"};
    }
    QTemporaryDir m_dir;
};

void TestDesignCli::workedExample()
{
    const Run r = run(worked());
    QCOMPARE(r.status, 0);
    const QJsonObject o = r.json();
    QCOMPARE(o["peakFlow"].toDouble(), 23.8);
    QCOMPARE(o["head"].toDouble(), 62.0);
    QCOMPARE(o["tableHead"].toDouble(), 62.0);
    QCOMPARE(o["pumps"].toObject(), QJsonObject({{"duty", 2}, {"standby", 0}, {"jockey", true}}));
    QCOMPARE(o["perPump"].toObject(), QJsonObject({{"flow", 11.9}, {"head", 62}}));
    QCOMPARE(o["jockey"].toObject(), QJsonObject({{"flow", 5.95}, {"head", 62}}));
    QCOMPARE(o["tankLitres"].toDouble(), 1190.0);
    const QJsonArray steps = o["steps"].toArray();
    QCOMPARE(steps.size(), 5);
    for (const QJsonValue &s : steps) {
        QVERIFY(!s.toObject()["source"].toString().isEmpty());
        QVERIFY(!s.toObject()["formula"].toString().isEmpty());
        QVERIFY(!s.toObject()["result"].toObject().isEmpty());
    }
    QCOMPARE(steps[0].toObject()["inputs"].toObject()["building"].toString(), QStringLiteral("residential-2bath"));

    // Variable speed: no jockey key at all.
    const Run variable = run(worked() << "--speed" << "variable");
    QCOMPARE(variable.status, 0);
    QVERIFY(!variable.json().contains("jockey"));
    QCOMPARE(variable.json()["pumps"].toObject()["jockey"].toBool(), false);
}

void TestDesignCli::inputFileAndOverrides()
{
    const QString file = m_dir.filePath(QStringLiteral("building.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"method": "table", "building": "residential-2bath", "count": 40, "height": 32,
               "floor-area": 300, "friction": 10, "duty": "3"})");
    f.close();
    const Run fromFile = run({"--input", file});
    QCOMPARE(fromFile.status, 0);
    QCOMPARE(fromFile.json()["peakFlow"].toDouble(), 23.8);
    QCOMPARE(fromFile.json()["pumps"].toObject()["duty"].toInt(), 3);
    QVERIFY(!fromFile.json().contains("tankLitres"));

    const Run overridden = run({"--input", file, "--duty", "2", "--building", "hotel", "--count", "200"});
    QCOMPARE(overridden.status, 0);
    QCOMPARE(overridden.json()["peakFlow"].toDouble(), 24.5);
    QCOMPARE(overridden.json()["pumps"].toObject()["duty"].toInt(), 2);
    QCOMPARE(overridden.json()["pumps"].toObject()["standby"].toInt(), 1);
}

void TestDesignCli::fixtureMethods_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("flow");
    QTest::newRow("hunter, repeated --fixture")
        << QStringList{"--method", "hunter", "--fixture", "bathroom-tank=80", "--fixture", "kitchen-sink=40",
                       "--fixture", "laundry=40"}
        << 23.848;
    QTest::newRow("din, residential")
        << QStringList{"--method", "din", "--building", "residential-2bath", "--fixture", "lavatory=80", "--fixture",
                       "wc-tank=80", "--fixture", "shower=80", "--fixture", "bathtub=40", "--fixture", "kitchen-sink=40"}
        << 7.186;
    QTest::newRow("typed flow") << QStringList{"--method", "flow", "--flow", "18.5"} << 18.5;
}

void TestDesignCli::fixtureMethods()
{
    QFETCH(QStringList, args);
    QFETCH(double, flow);
    const Run r = run(args << "--height" << "20" << "--friction-percent" << "20");
    QCOMPARE(r.status, 0);
    QCOMPARE_LT(std::abs(r.json()["peakFlow"].toDouble() - flow), 1e-3);
    QCOMPARE(r.json()["head"].toDouble(), 44.0);
}

void TestDesignCli::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("names");
    QTest::newRow("count outside Table 1") << QStringList{"--count", "400"} << "--count: 400 dwellings is outside Table 1 (6 to 300";
    QTest::newRow("not a number") << QStringList{"--height", "high"} << "--height: \"high\" is not a number";
    QTest::newRow("unknown building") << QStringList{"--building", "castle"} << "--building: \"castle\"";
    QTest::newRow("unknown method") << QStringList{"--method", "guess"} << "--method: \"guess\"";
    QTest::newRow("unknown option") << QStringList{"--floors", "10"} << "--floors";
    QTest::newRow("option without its value") << QStringList{"--cut-out"} << "--cut-out needs a value";
    QTest::newRow("bad fixture") << QStringList{"--method", "hunter", "--fixture", "shower"} << "--fixture: \"shower\"";
    QTest::newRow("cut-out not above cut-in")
        << QStringList{"--tank-starts", "20", "--cut-in", "5", "--cut-out", "4"} << "--cut-out: the cut-out pressure";
    QTest::newRow("both frictions") << QStringList{"--friction-percent", "20"} << "--friction: give either";
    QTest::newRow("missing input file") << QStringList{"--input", "/nonexistent/b.json"} << "--input: /nonexistent/b.json: no such file";
    QTest::newRow("bad pump curve") << QStringList{"--pump-curve", "0:80,x"} << "--pump-curve: \"x\"";
}

void TestDesignCli::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, names);
    // The worked example, then the bad input: an option given twice takes the last.
    const Run r = run(worked() << args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(names), qPrintable(r.err));
}

void TestDesignCli::report()
{
    const QString pdf = m_dir.filePath(QStringLiteral("design.pdf"));
    const Run r = run(worked() << "--pump-curve" << "0:80,6:75,12:62,18:40" << "--pump-name" << "CR 10-6" << "--pdf" << pdf);
    QCOMPARE(r.status, 0);
    QCOMPARE(std::lround(r.json()["set"].toObject()["oneOutPercent"].toDouble()), 58L);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished());
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // Presentation forms come out of the text layer; compare the digits and
    // Latin, and that Persian letters are there at all.
    for (const char *expected : {"23.8 m³/h", "62.0 m", "11.90 m³/h @ 62.0 m", "1190 l", "Table 2", "CR 10-6"})
        QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(std::any_of(words.begin(), words.end(), [](QChar c) { return c.unicode() >= 0xFB50 || (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF); }));

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished());
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!rows.isEmpty());
    for (const QString &row : rows)
        QVERIFY2(row.split(u' ', Qt::SkipEmptyParts).value(4) == QLatin1String("yes"), qPrintable(row));
    QVERIFY(std::any_of(rows.begin(), rows.end(), [](const QString &row) { return row.contains(QLatin1String("Arabic")); }));

    // The chart is drawn in vector: no picture, only the list's two heading lines.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {"-list", pdf});
    QVERIFY(images.waitForFinished());
    QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 2);
}

void TestDesignCli::reportThatCannotBeWritten()
{
    const Run r = run(worked() << "--pdf" << "/nonexistent/folder/design.pdf");
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(QLatin1String("cannot write the report")));
}

QTEST_GUILESS_MAIN(TestDesignCli)
#include "tst_designcli.moc"
