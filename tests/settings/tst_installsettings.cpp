/*
 * Checks how ReadInstallSettings fills a RegRec from a settings store, using small .reg files in a
 * temporary directory. ReadInstallSettings gets no path here, so init() points XDG_CONFIG_HOME at
 * that directory and the default store lands where store() says. A test writes a store or leaves
 * it missing, runs the read, then checks the fields, the messages given to the callback or the
 * store left behind.
 */
#include "installsettings.h"
#include "platformerror.h"
#include "registryaccessor.h"
#include "settingslayout.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestInstallSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString store() const { return m_dir.filePath(QStringLiteral("Norvela1/HKEY_CURRENT_USER.reg")); }
    void write(const QByteArray &body)
    {
        // QFile creates no directories, so the parent must exist before the open.
        QDir().mkpath(m_dir.filePath(QStringLiteral("Norvela1")));
        QFile f(store());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Windows Registry Editor Version 5.00\n\n" + body);
    }

private slots:
    void init()
    {
        // The directory lives as long as the test object, so the store of the previous test has to
        // go first.
        QFile::remove(store());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }

    void defaultStoreFollowsXdgConfigHome()
    {
        QCOMPARE(RegistryAccessor::defaultStoreFile(), store());
    }

    void missingStoreShowsTheMessageAndLeavesFieldsEmpty()
    {
        QStringList shown;
        RegRec s;
        // A value set beforehand shows that the read clears old contents when there is no store.
        s.ClientName = QStringLiteral("left over");
        ReadInstallSettings(s, [&](const QString &t) { shown << t; });
        QCOMPARE(shown, QStringList{QStringLiteral(
                            "Error, The registery file is empty. Please reinstall application.")});
        QVERIFY(s.ClientName.isEmpty() && s.DataBasePath.isEmpty());
        // Reading must not create the missing store as a side effect.
        QVERIFY(!QFile::exists(store()));
    }

    void emptyRootCreatesTheFourKeys()
    {
        write("[HKEY_CURRENT_USER\\Software\\Norvela1]\n");
        QStringList shown;
        RegRec s;
        ReadInstallSettings(s, [&](const QString &t) { shown << t; });
        QVERIFY(shown.isEmpty());
        QVERIFY(s.DataBaseName.isEmpty() && s.InstallPath.isEmpty() && s.Version.isEmpty());
        // The host name still replaces the client name: the Variable key opened.
        QCOMPARE(s.ClientName, QSysInfo::machineHostName());
        RegistryAccessor reg(store());
        using SettingsLayout::Group;
        for (Group g : {Group::ApplicationError, Group::ClientSetting, Group::SetupInstall, Group::Variable})
            QVERIFY(reg.keyExists(SettingsLayout::keyPath(g)));
    }

    void valuesReadExactlyAsStoredAndHostNameWins()
    {
        // The stored client name must lose to the host name, while the leading blank in
        // DataBasePath and the trailing one in LastErrorText must survive.
        write("[HKEY_CURRENT_USER\\Software\\Norvela1\\Client Setting]\n"
              "\"ClientName\"=\"stored-name\"\n\"ClientWindows\"=\"Windows Xp\"\n"
              "[HKEY_CURRENT_USER\\Software\\Norvela1\\Variable]\n"
              "\"DataBasePath\"=\" /srv/Pump/Database\"\n\"DataBaseName\"=\"db_Norvela.sqlite\"\n"
              "\"InstallPath\"=\"/srv/Pump/\"\n\"HelpPath\"=\"/srv/Pump/Help/\"\n\"HelpFileName\"=\"Norvela.html\"\n"
              "[HKEY_CURRENT_USER\\Software\\Norvela1\\Setup\\Install]\n\"Version\"=\"1.0.0.0\"\n"
              "[HKEY_CURRENT_USER\\Software\\Norvela1\\Application Error]\n\"LastErrorText\"=\"Disk full \"\n");
        RegRec s;
        ReadInstallSettings(s, [](const QString &) { QFAIL("no message expected"); });
        QCOMPARE(s.ClientName, QSysInfo::machineHostName());
        QCOMPARE(s.ClientWindows, QStringLiteral("Windows Xp"));
        QCOMPARE(s.DataBasePath, QStringLiteral(" /srv/Pump/Database"));   // no trimming, no slash added
        // Fields are joined with no separator, so a path stored without its final slash runs
        // straight into the file name.
        QCOMPARE(s.DataBasePath + s.DataBaseName, QStringLiteral(" /srv/Pump/Databasedb_Norvela.sqlite"));
        QCOMPARE(s.HelpPath + s.HelpFileName, QStringLiteral("/srv/Pump/Help/Norvela.html"));
        QCOMPARE(s.Version, QStringLiteral("1.0.0.0"));
        QCOMPARE(s.LastErrorText, QStringLiteral("Disk full "));
    }

    void aValueThatIsNotTextStopsTheReading()
    {
        // The error must come out of ReadInstallSettings as an exception naming the value, not as
        // a message to the callback.
        write("[HKEY_CURRENT_USER\\Software\\Norvela1\\Variable]\n\"NetPath\"=dword:00000010\n");
        RegRec s;
        try {
            ReadInstallSettings(s, [](const QString &) {});
            QFAIL("a number value was read as text");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'NetPath'"));
        }
    }
};

QTEST_GUILESS_MAIN(TestInstallSettings)
#include "tst_installsettings.moc"
