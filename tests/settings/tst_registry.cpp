/*
 * Tests RegistryAccessor against a .reg file in a temporary directory, going both ways: values
 * written through one accessor are read back through another, and raw bytes put down by
 * writeStore() are read through the accessor. Further tests cover damaged files, failed saves, a
 * full disk, file permissions and links. Two tests run the separate STORE_WRITER program on the
 * same store, since sharing between processes can't be shown inside one. The tests share one
 * directory, and init() removes the store file before each of them.
 */
#include "fullfilesystem.h"
#include "platformerror.h"
#include "registryaccessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestRegistry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString store() const { return m_dir.filePath(QStringLiteral("HKEY_CURRENT_USER.reg")); }
    void writeStore(const QByteArray &bytes)
    {
        QFile f(store());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A store that can't be opened gives an empty array, so a missing file and an empty one look
    // the same to the caller.
    QByteArray readStore()
    {
        QFile f(store());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Only the store file, or a link in its place, is removed here. A test that leaves a directory
    // at that path or other files beside it has to clean up itself.
    void init() { QFile::remove(store()); }

    void roundTripAndCaseInsensitiveNames()
    {
        {
            // The inner scope ends this accessor before the next one opens the same store, so the
            // values have to survive the first accessor.
            RegistryAccessor reg(store());
            QVERIFY(!reg.keyExists(QStringLiteral("Software\\Norvela1")));
            // Without the create flag a missing key gives false and is not made; the same path
            // opens on the next line, where the flag is true.
            QVERIFY(!reg.openKey(QStringLiteral("Software\\Norvela1\\Variable"), false));
            QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1\\Variable"), true));
            reg.writeString(QStringLiteral("DataBasePath"), QStringLiteral("/srv/Pump/Database/"));
            reg.writeString(QStringLiteral("Quote"), QStringLiteral("a \"b\" \\c\\ ‌فارسی"));
            reg.writeString(QStringLiteral("Lines"), QStringLiteral("one\ntwo"));
        }
        RegistryAccessor reg(store());
        QVERIFY(reg.keyExists(QStringLiteral("SOFTWARE\\norvela1")));
        // The leading backslash means the path starts at the root, and the key is found although
        // its case differs from the one written.
        QVERIFY(reg.openKeyReadOnly(QStringLiteral("\\software\\NORVELA1\\variable")));
        QCOMPARE(reg.readString(QStringLiteral("databasepath")), QStringLiteral("/srv/Pump/Database/"));
        QCOMPARE(reg.readString(QStringLiteral("Quote")), QStringLiteral("a \"b\" \\c\\ ‌فارسی"));
        QCOMPARE(reg.readString(QStringLiteral("Lines")), QStringLiteral("one\ntwo"));
        // A missing value reads as empty text and does not throw, unlike a value of the wrong
        // type.
        QCOMPARE(reg.readString(QStringLiteral("Missing")), QString());
        // The name is kept as first written.
        QVERIFY(readStore().contains("\"DataBasePath\"=\"/srv/Pump/Database/\""));
        QVERIFY(readStore().startsWith("Windows Registry Editor Version 5.00\n"));
    }

    void pathsFromRootAndRelative()
    {
        RegistryAccessor reg(store());
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Norvela1"), true));
        QVERIFY(reg.openKey(QStringLiteral("Variable"), true));   // relative to the open key
        QCOMPARE(reg.currentKey(), QStringLiteral("Software\\Norvela1\\Variable"));
        // The leading backslash matters here: Variable is the open key, so a path without it would
        // be taken as lying below Variable.
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Norvela1\\Client Setting"), true));
        QCOMPARE(reg.currentKey(), QStringLiteral("Software\\Norvela1\\Client Setting"));
        reg.closeKey();
        // An empty key is kept.
        RegistryAccessor again(store());
        QVERIFY(again.keyExists(QStringLiteral("Software\\Norvela1\\Variable")));
    }

    void valuesReadAsStored_data()
    {
        // Each row holds one raw value line as it stands in the file and the text that
        // readString() must return for it.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks kept") << QByteArray("\"V\"=\"  padded  \"") << QStringLiteral("  padded  ");
        QTest::newRow("case kept") << QByteArray("\"V\"=\"Windows XP\"") << QStringLiteral("Windows XP");
        QTest::newRow("empty") << QByteArray("\"V\"=\"\"") << QString();
        QTest::newRow("expand string not expanded")
            << QByteArray("\"V\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00") << QStringLiteral("%HOME%");
        // The bytes are pairs with the low byte first, so 61,00 gives "a". The pair 00,00 ends the
        // text and the 62,00 after it is dropped.
        QTest::newRow("up to the first zero")
            << QByteArray("\"V\"=hex(1):61,00,00,00,62,00,00,00") << QStringLiteral("a");
        // The length 11 is given because a QByteArray made from a plain literal would stop at the
        // zero byte: 4 for the name and equals sign, 3 up to b, 1 for the zero and 3 for the rest.
        QTest::newRow("zero inside quotes") << QByteArray("\"V\"=\"ab\0cd\"", 11) << QStringLiteral("ab");
        // Brackets, an equals sign and a semicolon inside the quotes are plain text and must not
        // be taken for file syntax.
        QTest::newRow("odd key characters") << QByteArray("\"V\"=\"[x]=\\\"y\\\";z\"") << QStringLiteral("[x]=\"y\";z");
    }
    void valuesReadAsStored()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // CRLF line ends are used here and bare LF in most other tests, so the parser has to
        // accept both.
        writeStore("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvela1]\r\n" + line
                   + "\r\n");
        RegistryAccessor reg(store());
        QVERIFY(reg.openKeyReadOnly(QStringLiteral("Software\\Norvela1")));
        QCOMPARE(reg.readString(QStringLiteral("V")), expected);
    }

    void nonTextValuesAreAnError_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("dword") << QByteArray("\"V\"=dword:00000001");
        QTest::newRow("binary") << QByteArray("\"V\"=hex:01,02");
        QTest::newRow("multi string") << QByteArray("\"V\"=hex(7):61,00,00,00,00,00");
    }
    void nonTextValuesAreAnError()
    {
        QFETCH(QByteArray, line);
        writeStore("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvela1]\n" + line + "\n");
        RegistryAccessor reg(store());
        QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1"), true));
        // The failed read must leave the accessor usable, because the same one writes another
        // value afterwards.
        try {
            reg.readString(QStringLiteral("V"));
            QFAIL("a value that is not text was read as text");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid data type for 'V'"));
        }
        // Writing text over it is allowed and keeps the other types' file form.
        reg.writeString(QStringLiteral("W"), QStringLiteral("x"));
        // A save writes out the values it did not touch as well, so the line that can't be read as
        // text must come back unchanged.
        QVERIFY(readStore().contains(line));
    }

    void windowsExportReadsCorrectly()
    {
        // What the registry editor writes on Windows: UTF-16LE with a byte
        // order mark, CRLF line ends, hex values running over several lines.
        const QString text = QStringLiteral(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Norvela1\\Variable]\r\n"
            "\"InstallPath\"=\"D:\\\\Pump\\\\\"\r\n"
            "\"HelpPath\"=hex(2):44,00,3a,00,5c,00,50,00,75,00,6d,00,70,00,5c,00,48,00,\\\r\n"
            "  65,00,6c,00,70,00,5c,00,00,00\r\n"
            "\"ClientName\"=\"رایانه\"\r\n");
        // The mark goes in by hand, then each 16-bit unit is added low byte first. "W" is 0x57 and
        // becomes 57 00, while the Persian letters in ClientName have a high byte that is not
        // zero.
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        writeStore(bytes);
        RegistryAccessor reg(store());
        QVERIFY(reg.openKeyReadOnly(QStringLiteral("Software\\Norvela1\\Variable")));
        QCOMPARE(reg.readString(QStringLiteral("InstallPath")), QStringLiteral("D:\\Pump\\"));
        QCOMPARE(reg.readString(QStringLiteral("HelpPath")), QStringLiteral("D:\\Pump\\Help\\"));
        QCOMPARE(reg.readString(QStringLiteral("ClientName")), QStringLiteral("رایانه"));
    }

    void badFilesAreReportedAndNeverRewritten_data()
    {
        // The second column is the line number the error must name, counted from 1.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        const QByteArray head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvela1]\n";
        QTest::newRow("garbage") << QByteArray("this is not a settings file\n") << 1;
        // The explicit length 14 keeps the zero byte and the text after it: 6 odd bytes plus 8 for
        // the blank and the word.
        QTest::newRow("binary bytes") << QByteArray("\x01\x02\xff\xfe\x00\x7f garbage", 14) << 1;
        QTest::newRow("truncated text value") << head + "\"V\"=\"no end" << 4;
        QTest::newRow("truncated key line") << head + "[HKEY_CURRENT_USER\\Software" << 4;
        QTest::newRow("truncated hex continuation") << head + "\"V\"=hex:01,\\" << 4;
        QTest::newRow("value before a key") << QByteArray("Windows Registry Editor Version 5.00\n\"V\"=\"x\"\n") << 2;
        QTest::newRow("bad dword") << head + "\"V\"=dword:12" << 4;
        QByteArray big = head;
        big.reserve(50 * 1024 * 1024 + 100);
        const QByteArray valueLine = "\"Filler\"=\"" + QByteArray(100, 'x') + "\"\n";
        // Each filler line is 112 bytes and repeats the same name, so the fault sits behind
        // hundreds of thousands of good lines and repeated names must not be reported as errors.
        while (big.size() < 50 * 1024 * 1024)
            big += valueLine;
        big += "\"Broken\"=\n";
        // The text ends with a newline, so the number of newlines is also the number of the last
        // line.
        const int lastLine = int(big.count('\n'));
        QTest::newRow("50 MB file with a bad last line") << big << lastLine;
    }
    void badFilesAreReportedAndNeverRewritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        writeStore(bytes);
        RegistryAccessor reg(store());
        // The error may come from opening the key or from the write, so both calls are inside the
        // try.
        try {
            reg.openKey(QStringLiteral("Software\\Norvela1"), true);
            reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
            QFAIL("a damaged file was accepted");
        } catch (const PlatformError &e) {
            QVERIFY2(e.message().contains(store()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("line %1:").arg(line)), qPrintable(e.message()));
        }
        // The file must be the same byte for byte, so that a damaged store can still be repaired
        // by hand.
        QCOMPARE(readStore(), bytes);
    }

    void failedWriteIsReported()
    {
        // A store where nothing can be written: no key opens with create,
        // and a write is refused with the value's name.
        RegistryAccessor nowhere(QStringLiteral("/proc/norvela-test/HKEY_CURRENT_USER.reg"));
        // Directories can't be made under /proc, not even by root, so the create fails whoever
        // runs the test. It is reported as false, not as an exception.
        QVERIFY(!nowhere.openKey(QStringLiteral("Software\\Norvela1"), true));
        try {
            nowhere.writeString(QStringLiteral("LastErrorText"), QStringLiteral("x"));
            QFAIL("a write with no open key succeeded");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'LastErrorText'"));
        }
        // The store turns into something that cannot be written after the key opened.
        RegistryAccessor reg(store());
        QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1"), true));
        // A directory put in place of the file can't be written as a file, nor can a file be
        // renamed over it. Unlike changed permissions, this stops root too.
        QVERIFY(QFile::remove(store()));
        QVERIFY(QDir().mkdir(store()));
        try {
            reg.writeString(QStringLiteral("LastErrorText"), QStringLiteral("x"));
            QFAIL("a failed write was reported as done");
        } catch (const PlatformError &e) {
            // Only the start is compared, which leaves room for a cause after the value's name.
            QVERIFY2(e.message().startsWith(QStringLiteral("Failed to set data for 'LastErrorText'")),
                     qPrintable(e.message()));
        }
        // The QFile::remove() in init() does not remove directories, so this one would block the
        // store of the tests that follow.
        QVERIFY(QDir().rmdir(store()));
    }

    void fullDiskKeepsTheStore_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("filled to the last byte") << false;
        QTest::newRow("no block to spare") << true;
    }
    void fullDiskKeepsTheStore()
    {
        QFETCH(bool, shrink);
        // Declared before the accessors and the QFile, so it is destroyed after them.
        FullFileSystem disk;
        if (!disk.valid())
            QSKIP(qPrintable(disk.reason()));
        const QString file = disk.filePath(QStringLiteral("Norvela1/HKEY_CURRENT_USER.reg"));
        {
            RegistryAccessor reg(file);
            QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1\\Variable"), true));
            for (int i = 0; i < 50; ++i)
                reg.writeString(QStringLiteral("Value_%1").arg(i), QStringLiteral("text %1").arg(i));
        }
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The contents are taken while there is still room, as the reference for the check after
        // the failed save.
        const QByteArray before = stored.readAll();
        stored.close();
        // Both ways of running out of room come after the store is complete; done earlier, they
        // would make the setup writes fail.
        QVERIFY(shrink ? disk.shrinkToUsed() : disk.fill());

        RegistryAccessor reg(file);
        QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1\\Variable"), false));
        try {
            // The 50 short values take about 1 KB, so 8000 more characters make the new store
            // several times larger and it can't fit in the room of the old one.
            reg.writeString(QStringLiteral("Value_0"), QString(8000, u'x'));
            QFAIL("a save on a full disk was reported as done");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'Value_0'"));
        }
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
        // The failed save must take its temporary file away again. The lock file stays, and hidden
        // files are listed so that no leftover is missed.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("HKEY_CURRENT_USER.reg"), QStringLiteral("HKEY_CURRENT_USER.reg.lock")}));
    }

    void readerNeverSeesAnEmptyStore()
    {
        const QString key = QStringLiteral("Software\\Norvela1\\Variable");
        {
            RegistryAccessor reg(store());
            // The key exists before the writer starts, so from then on a reader that does not find
            // it has seen an unfinished store.
            QVERIFY(reg.openKey(key, true));
            reg.writeString(QStringLiteral("Seed"), QStringLiteral("1"));
        }
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), {store(), key, QStringLiteral("W"), QStringLiteral("300")});
        QVERIFY(writer.waitForStarted());
        int reads = 0;
        int empty = 0;
        while (writer.state() != QProcess::NotRunning) {
            // A new accessor on each pass opens the store afresh while the other process is
            // saving.
            RegistryAccessor reg(store());
            ++reads;
            if (!reg.keyExists(key))
                ++empty;
            // No event loop runs here, so this call with no waiting time is what lets QProcess
            // notice the exit and end the loop.
            writer.waitForFinished(0);
        }
        QCOMPARE(writer.exitCode(), 0);
        qInfo("%d reads during 300 saves, %d of them empty", reads, empty);
        // Guards against an empty pass: if the writer finished before many reads took place, the
        // zero below would prove little.
        QVERIFY(reads > 100);
        QCOMPARE(empty, 0);
    }

    void killedSaveLeavesNothingBehind()
    {
        // What a save killed before its rename leaves: its temporary file.
        const QString stale = store() + QStringLiteral(".tmp-a1B2c3");
        // This file lies in the same directory and starts with the store's name too, but lacks the
        // .tmp- part, so the cleanup has to match more than the common prefix.
        const QString other = store() + QStringLiteral(".backup");
        for (const QString &name : {stale, other}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half a store");
        }
        RegistryAccessor reg(store());
        QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1"), true));
        reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(other));   // not of the store's own naming
        QFile::remove(other);
    }

    void storeIsTheOwnersOnly()
    {
        // Neither "new" nor the directory below it exists yet, so the accessor has to create them
        // along with the file.
        const QString file = m_dir.filePath(QStringLiteral("new/Norvela1/HKEY_CURRENT_USER.reg"));
        RegistryAccessor reg(file);
        QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1"), true));
        reg.writeString(QStringLiteral("V"), QStringLiteral("x"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions: read and write
        // for the owner, nothing for group and others.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    // A store linked in from elsewhere is written where the link points;
    // the link stays a link.
    void linkedStoreIsWrittenThroughTheLink()
    {
        const QString kept = m_dir.filePath(QStringLiteral("dotfiles/HKEY_CURRENT_USER.reg"));
        QVERIFY(QDir().mkpath(QFileInfo(kept).absolutePath()));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\n\n[Software\\Norvela1]\n\"Old\"=\"1\"\n");
        // Closing flushes the text to disk before the accessor reads it through the link.
        f.close();
        QVERIFY(QFile::link(kept, store()));
        {
            RegistryAccessor reg(store());
            QVERIFY(reg.openKey(QStringLiteral("Software\\Norvela1"), true));
            reg.writeString(QStringLiteral("New"), QStringLiteral("2"));
        }
        // A save that renamed its new file over the link would leave a plain file here and the old
        // text at the target.
        QVERIFY(QFileInfo(store()).isSymLink());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("\"Old\"=\"1\""));
        QVERIFY(text.contains("\"New\"=\"2\""));
        // Removes the link only; the file it points to stays in its own directory.
        QFile::remove(store());
    }

    void machineValues()
    {
        RegistryAccessor reg(store());
        reg.setRootKey(RegistryAccessor::Root::LocalMachine);
        // This opens although no store file exists, because the values below come from the running
        // system.
        QVERIFY(reg.openKeyReadOnly(QStringLiteral("\\System\\CurrentControlSet\\Services\\Tcpip\\Parameters")));
        QCOMPARE(reg.readString(QStringLiteral("NV Hostname")), QSysInfo::machineHostName());
        // Under LocalMachine a new key can't be created, even when the create flag is set.
        QVERIFY(!reg.openKey(QStringLiteral("\\Software\\Other"), true));
        reg.setRootKey(RegistryAccessor::Root::CurrentUser);
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"), true));
        QVERIFY(!reg.readString(QStringLiteral("Logon User Name")).isEmpty());
        QVERIFY(!QFile::exists(store()));   // the machine values are never written
    }

    void twoWritersLoseNothing()
    {
        // The temporary accessor is gone at the end of this statement, so both writers start from
        // a store that already holds the key.
        RegistryAccessor(store()).openKey(QStringLiteral("Software\\Norvela1\\Variable"), true);
        QProcess a, b;
        const QString key = QStringLiteral("Software\\Norvela1\\Variable");
        // The two writers use different name prefixes, so neither replaces a value of the other
        // and a missing one means a lost save.
        a.start(QStringLiteral(STORE_WRITER), {store(), key, QStringLiteral("A"), QStringLiteral("1000")});
        b.start(QStringLiteral(STORE_WRITER), {store(), key, QStringLiteral("B"), QStringLiteral("1000")});
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        RegistryAccessor reg(store());
        QVERIFY(reg.openKeyReadOnly(key));
        // A writer that saved from a copy read before the other's last save would drop that value.
        // All 2000 must be there, each holding its own index, such as "7" for A_7.
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(reg.readString(QStringLiteral("A_%1").arg(i)), QString::number(i));
            QCOMPARE(reg.readString(QStringLiteral("B_%1").arg(i)), QString::number(i));
        }
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
