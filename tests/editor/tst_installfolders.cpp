#include "installfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace InstallFolders;

class TestInstallFolders : public QObject
{
    Q_OBJECT

private slots:
    void driveOfFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("drive");
        // Home /home/u on the root volume; a stick at /media/usb; a disk
        // mounted inside the home folder at /home/u/disk.
        QTest::newRow("folder deep in home") << "/home/u/docs/a/b" << "/home/u/";
        QTest::newRow("the home folder itself") << "/home/u" << "/home/u/";
        QTest::newRow("home with trailing slash") << "/home/u/" << "/home/u/";
        QTest::newRow("sibling sharing the prefix") << "/home/user2/x" << "/";
        QTest::newRow("other volume") << "/media/usb/music" << "/media/usb/";
        QTest::newRow("other volume's root") << "/media/usb" << "/media/usb/";
        QTest::newRow("root volume") << "/opt/tools" << "/";
        QTest::newRow("the root") << "/" << "/";
        QTest::newRow("volume inside home") << "/home/u/disk/x" << "/home/u/disk/";
        QTest::newRow("dot segments") << "/home/u/../v/x" << "/";
    }

    void driveOfFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, drive);
        QCOMPARE(driveOf(folder, QStringLiteral("/home/u"),
                         {QStringLiteral("/"), QStringLiteral("/media/usb"), QStringLiteral("/home/u/disk")}),
                 drive);
    }

    // Whatever folder was chosen, the Pump tree hangs off its drive.
    void foldersOnDrive_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("expectedDrive");
        QTest::newRow("home") << "/home/u/" << "/home/u/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("without trailing slash") << "/media/usb" << "/media/usb/";
    }

    void foldersOnDrive()
    {
        QFETCH(QString, drive);
        QFETCH(QString, expectedDrive);
        const FolderSet set = onDrive(drive);
        QCOMPARE(set.drive, expectedDrive);
        QCOMPARE(set.netPath, expectedDrive + "Pump/Bin/");
        QCOMPARE(set.installPath, expectedDrive + "Pump/");
        QCOMPARE(set.helpPath, expectedDrive + "Pump/Help/");
        QCOMPARE(set.dataBasePath, expectedDrive + "Pump/Database/");
    }

    void driveShownForNetPath_data()
    {
        QTest::addColumn<QString>("netPath");
        QTest::addColumn<QString>("drive");
        QTest::newRow("home drive") << "/home/u/Pump/Bin/" << "/home/u/";
        QTest::newRow("root drive") << "/Pump/Bin/" << "/";
        QTest::newRow("short") << "/x" << "/x";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other letter case kept whole") << "/home/u/pump/bin/" << "/home/u/pump/bin/";
        QTest::newRow("no trailing slash kept whole") << "/home/u/Pump/Bin" << "/home/u/Pump/Bin";
        QTest::newRow("Windows form kept whole") << "D:\\Pump\\Bin\\" << "D:\\Pump\\Bin\\";
    }

    void driveShownForNetPath()
    {
        QFETCH(QString, netPath);
        QFETCH(QString, drive);
        QCOMPARE(driveOfNetPath(netPath), drive);
    }

    void offeredDrives()
    {
        QStringList drives = availableDrives();
        QVERIFY(!drives.isEmpty());
        QCOMPARE(drives.first(), QDir::homePath() + '/');
        QCOMPARE(drives.removeDuplicates(), 0);
        for (const QString &drive : drives) {
            QVERIFY2(drive.endsWith('/'), qPrintable(drive));
            QVERIFY2(QFileInfo(drive).isDir(), qPrintable(drive));
            for (const char *pseudo : {"/proc", "/sys", "/dev"})
                QVERIFY2(!drive.startsWith(QLatin1String(pseudo) + '/'), qPrintable(drive));
        }
    }

    // The machine's own rule agrees with the list: a folder in home is on
    // the home drive.
    void driveOfFolderInHome()
    {
        const QString folder = QDir::homePath() + QStringLiteral("/some/where");
        QCOMPARE(driveOf(folder), QDir::homePath() + '/');
    }
};

QTEST_GUILESS_MAIN(TestInstallFolders)
#include "tst_installfolders.moc"
