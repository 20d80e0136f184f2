#include "fullfilesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// scripts/install.sh over this build: a drive, a home and a settings folder
// of the test's own.
class TestInstaller : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status = -1;
        QString errors;
    };

    static Run install(const QString &drive, const QString &home)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(INSTALL_SCRIPT), {QStringLiteral(BUILD_DIR), drive + u'/'});
        if (!p.waitForFinished(120000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

private slots:
    void unreadableStoreFailsTheSetUp_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("a damaged file") << false;
    }
    void unreadableStoreFailsTheSetUp()
    {
        QFETCH(bool, folder);
        QTemporaryDir home;
        const QString store = home.filePath(QStringLiteral("config/Norvela1/HKEY_CURRENT_USER.reg"));
        QVERIFY(QDir().mkpath(folder ? store : QFileInfo(store).absolutePath()));
        if (!folder) {
            QFile f(store);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a settings file\n");
        }
        const Run run = install(home.filePath(QStringLiteral("drive")), home.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(store), qPrintable(run.errors));
        if (!folder)
            QCOMPARE(contents(store), QByteArray("not a settings file\n"));
    }

    void installsEveryProgram()
    {
        QTemporaryDir home;
        const QString drive = home.filePath(QStringLiteral("drive"));
        QCOMPARE(install(drive, home.path()).status, 0);
        for (const QString &program : {QStringLiteral("Norvela"), QStringLiteral("Varnetta"),
                                       QStringLiteral("norvela-select"), QStringLiteral("norvela-catalogue")}) {
            const QFileInfo installed(drive + QStringLiteral("/Pump/Bin/") + program);
            QVERIFY2(installed.isFile() && installed.isExecutable(), qPrintable(installed.filePath()));
        }
        QProcess tool;
        tool.start(drive + QStringLiteral("/Pump/Bin/norvela-catalogue"), {QStringLiteral("--help")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
    }

    void fullDiskKeepsWhatWasInstalled()
    {
        FullFileSystem disk(QStringLiteral("1g"));
        if (!disk.valid())
            QSKIP(qPrintable(disk.reason()));
        QTemporaryDir home;
        QCOMPARE(install(disk.path(), home.path()).status, 0);

        // An older page, as an earlier version installed it: the set-up wants
        // to replace it, and the disk has no room left.
        const QString page = disk.filePath(QStringLiteral("Pump/mysite/default.html"));
        {
            QFile f(page);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<p>an older page</p>\n");
        }
        QVERIFY(disk.shrinkToUsed());

        const Run run = install(disk.path(), home.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("cannot write ") + page), qPrintable(run.errors));
        QCOMPARE(contents(page), QByteArray("<p>an older page</p>\n"));
        QCOMPARE(QDir(QFileInfo(page).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("default.html")});
    }
};

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
