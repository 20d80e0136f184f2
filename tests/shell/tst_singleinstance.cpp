#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The first copy's side of the one-copy-per-display check, in process: the
// first copy listens here while later copies ask from threads of their own,
// or a raw local socket plays a client that is not one of ours.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_broughtToFront = 0;

    static sockaddr_un address(const QString &path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(a.sun_path, bytes.constData(), size_t(bytes.size()));
        return a;
    }

    // A raw client connected to path, or -1.
    static int connectTo(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_un a = address(path);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    // Reads what has come on fd; true once the other side has closed it.
    static bool readUntilClosed(int fd, QByteArray *received)
    {
        char buffer[64];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                received->append(buffer, n);
            else if (n == 0)
                return true;
            else
                return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        }
    }

    // A later copy, started while this thread keeps the first one answering.
    static bool secondCopyHandsOver()
    {
        auto second = std::async(std::launch::async, [] {
            SingleInstance copy(QStringLiteral("Probe"), QStringLiteral("xcb"));
            return copy.handOverToRunningCopy([] {});
        });
        if (!QTest::qWaitFor([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             20000))
            return false;
        return second.get();
    }

    std::unique_ptr<SingleInstance> startFirstCopy()
    {
        auto first = std::make_unique<SingleInstance>(QStringLiteral("Probe"), QStringLiteral("xcb"));
        if (first->handOverToRunningCopy([this] { ++m_broughtToFront; }))
            return nullptr;
        return first;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        qputenv("DISPLAY", ":141");
    }

    void init() { m_broughtToFront = 0; }

    // Without a display there is nothing to bring to the front.
    void offscreenCopiesRunOnTheirOwn()
    {
        SingleInstance first(QStringLiteral("Probe"), QStringLiteral("offscreen"));
        QVERIFY(first.serverName().isEmpty());
        QVERIFY(!first.handOverToRunningCopy([] {}));
        QVERIFY(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    }

    // The first copy's socket is user-only; a second copy is answered and
    // the first one brought to the front; the socket goes with the first copy.
    void aSecondCopyIsAnswered()
    {
        auto first = startFirstCopy();
        QVERIFY(first);
        const QString socket = first->serverName();
        QVERIFY2(socket.startsWith(m_dir.path() + QStringLiteral("/Probe-%1-").arg(::getuid())), qPrintable(socket));
        struct stat file;
        QVERIFY(::lstat(QFile::encodeName(socket).constData(), &file) == 0);
        QVERIFY(S_ISSOCK(file.st_mode));
        QCOMPARE(file.st_mode & 0777, mode_t(0600));

        QVERIFY(secondCopyHandsOver());
        QCOMPARE(m_broughtToFront, 1);
        QVERIFY(secondCopyHandsOver());
        QCOMPARE(m_broughtToFront, 2);

        first.reset();
        QVERIFY(!QFile::exists(socket));
        QVERIFY(!secondCopyHandsOver());
    }

    // A copy that crashed left its socket file, with nobody listening on it:
    // the next copy takes the name over and answers the one after it.
    void aLeftOverSocketIsTakenOver()
    {
        const QString socket = SingleInstance(QStringLiteral("Probe"), QStringLiteral("xcb")).serverName();
        const int crashed = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address(socket);
        QVERIFY(::bind(crashed, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0);
        ::close(crashed);
        QVERIFY(QFileInfo::exists(socket));

        auto first = startFirstCopy();
        QVERIFY(first);
        QVERIFY(secondCopyHandsOver());
        QCOMPARE(m_broughtToFront, 1);
    }

    // Whatever a client sends, or leaves unsent, the first copy closes its
    // connection and still answers the next copy while that client waits.
    void clientsThatAreNotOurs_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("broughtToFront");
        QTest::addColumn<bool>("closeAfterSending");
        QTest::newRow("a copy's request") << QByteArray("front\n") << QByteArray("ok\n") << 1 << false;
        QTest::newRow("another line") << QByteArray("hello\n") << QByteArray() << 0 << false;
        QTest::newRow("the request in two lines") << QByteArray("fr\nont\n") << QByteArray() << 0 << false;
        QTest::newRow("no line end, then gone") << QByteArray("front") << QByteArray() << 0 << true;
        // The first copy must not wait in its event loop for the rest.
        QTest::newRow("part of a line, then silence") << QByteArray("fro") << QByteArray() << 0 << false;
        QTest::newRow("no line end, ever") << QByteArray(4096, 'x') << QByteArray() << 0 << false;
        QTest::newRow("binary") << QByteArray("\0\xff\n", 3) << QByteArray() << 0 << false;
        // Closed by the first copy after a few seconds of waiting.
        QTest::newRow("nothing at all") << QByteArray() << QByteArray() << 0 << false;
    }
    void clientsThatAreNotOurs()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QFETCH(int, broughtToFront);
        QFETCH(bool, closeAfterSending);
        auto first = startFirstCopy();
        QVERIFY(first);
        const int client = connectTo(first->serverName());
        QVERIFY(client >= 0);
        const auto closeClient = qScopeGuard([client] { ::close(client); });
        if (!sent.isEmpty())
            QCOMPARE(::send(client, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL), ssize_t(sent.size()));
        if (closeAfterSending)
            ::shutdown(client, SHUT_WR);

        QVERIFY(secondCopyHandsOver());
        QCOMPARE(m_broughtToFront, broughtToFront + 1);

        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] { return readUntilClosed(client, &received); }, 15000));
        QCOMPARE(received, answer);
        QCOMPARE(m_broughtToFront, broughtToFront + 1);
    }

    // A socket path that does not fit a local socket's address: no check,
    // every copy runs, nothing is left behind.
    void aPathTooLongForASocketRunsUnchecked()
    {
        const QString deep = m_dir.filePath(QString(60, u'd') + u'/' + QString(60, u'e'));
        QVERIFY(QDir().mkpath(deep));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        const auto restore = qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())); });
        auto first = startFirstCopy();
        QVERIFY(first);
        QVERIFY(first->serverName().startsWith(deep));
        QVERIFY(!secondCopyHandsOver());
        QVERIFY(QDir(deep).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
