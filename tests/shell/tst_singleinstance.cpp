#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process of the user nobody, forked from this one (which must run as
// root): it runs what it is given with nobody's ids and ends with its
// result; it is killed when the object goes.
class OtherUser
{
public:
    static bool available() { return ::geteuid() == 0 && ::getpwnam("nobody"); }
    static uid_t uid() { return ::getpwnam("nobody")->pw_uid; }

    template<typename Work>
    explicit OtherUser(Work work)
    {
        const passwd *nobody = ::getpwnam("nobody");
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls from here on: the parent has threads.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(90);
            ::_exit(work());
        }
    }
    ~OtherUser()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // Its exit status once it has ended, or -1.
    int result()
    {
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

// What a squatting process of another user does: listen at each path
// (making folder first when one is given) and answer every line with a
// copy's "ok", as if it were the running copy.
int squat(const char *folder, const sockaddr_un *addresses, int count, int ready)
{
    if (folder && ::mkdir(folder, 0700) != 0)
        return 10;
    pollfd listeners[4];
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&addresses[i]), sizeof addresses[i]) != 0
            || ::chmod(addresses[i].sun_path, 0777) != 0 || ::listen(fd, 8) != 0)
            return 11;
        listeners[i] = {fd, POLLIN, 0};
    }
    if (::write(ready, "r", 1) != 1)
        return 12;
    for (;;) {
        if (::poll(listeners, nfds_t(count), -1) < 0 && errno != EINTR)
            return 13;
        for (int i = 0; i < count; ++i) {
            if (!(listeners[i].revents & POLLIN))
                continue;
            const int client = ::accept(listeners[i].fd, nullptr, nullptr);
            char line[64];
            if (client >= 0 && ::recv(client, line, sizeof line, 0) > 0)
                ::send(client, "ok\n", 3, MSG_NOSIGNAL);
            if (client >= 0)
                ::close(client);
        }
    }
}

bool waitForByte(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, 20000) == 1 && ::read(fd, &byte, 1) == 1;
}

} // namespace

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
        QVERIFY(::chmod(QFile::encodeName(deep).constData(), 0700) == 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        const auto restore = qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())); });
        auto first = startFirstCopy();
        QVERIFY(first);
        QVERIFY(first->serverName().startsWith(deep));
        QVERIFY(!secondCopyHandsOver());
        QVERIFY(QDir(deep).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    }

    // Without a runtime folder the socket lives in <temp>/norvela-<uid>: made
    // user-only, closed again when left open (and emptied of what others put
    // there), and refused when it is not a real folder of the user's own:
    // that copy then runs without the check rather than trust it.
    void theTemporaryFolder_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("used");
        QTest::newRow("none yet") << "none" << true;
        QTest::newRow("own, left open to others") << "open" << true;
        QTest::newRow("another user's") << "foreign" << false;
        QTest::newRow("a symbolic link to an own folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }
    void theTemporaryFolder()
    {
        QFETCH(QString, found);
        QFETCH(bool, used);
        if ((found == QStringLiteral("open") || found == QStringLiteral("foreign")) && !OtherUser::available())
            QSKIP("needs root and the user nobody");
        const QString temp = m_dir.filePath(QStringLiteral("tmp-") + found);
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(::chmod(QFile::encodeName(temp).constData(), 01777) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
        const auto restore = qScopeGuard([this] {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
            qunsetenv("TMPDIR");
        });
        const QString folder = temp + QStringLiteral("/norvela-%1").arg(::geteuid());
        const QByteArray f = QFile::encodeName(folder);
        const QString planted = folder + QStringLiteral("/Probe-planted");
        if (found == QStringLiteral("open")) {
            QVERIFY(::mkdir(f.constData(), 0700) == 0 && ::chmod(f.constData(), 0777) == 0);
            QFile file(planted);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(::chown(QFile::encodeName(planted).constData(), OtherUser::uid(), uid_t(-1)) == 0);
        } else if (found == QStringLiteral("foreign")) {
            QVERIFY(::mkdir(f.constData(), 0700) == 0 && ::chown(f.constData(), OtherUser::uid(), uid_t(-1)) == 0);
        } else if (found == QStringLiteral("link")) {
            QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere"))));
            QVERIFY(::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("elsewhere"))).constData(), 0700) == 0);
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), folder));
        } else if (found == QStringLiteral("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        struct stat before = {};
        QVERIFY(found == QStringLiteral("none") || ::lstat(f.constData(), &before) == 0);

        auto first = startFirstCopy();
        QVERIFY(first);
        struct stat after = {};
        QVERIFY(::lstat(f.constData(), &after) == 0);
        if (used) {
            QVERIFY2(first->serverName().startsWith(folder + QStringLiteral("/Probe-")),
                     qPrintable(first->serverName()));
            QVERIFY(S_ISDIR(after.st_mode));
            QCOMPARE(after.st_mode & 07777, mode_t(0700));
            QCOMPARE(after.st_uid, ::geteuid());
            QVERIFY(!QFileInfo::exists(planted));
            QVERIFY(secondCopyHandsOver());
            QCOMPARE(m_broughtToFront, 1);
        } else {
            QVERIFY(first->serverName().isEmpty());
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            QVERIFY(!secondCopyHandsOver());
            QCOMPARE(m_broughtToFront, 0);
        }
    }

    // Another user who listens first at the names a copy would use, in the
    // temporary folder and in a norvela-<uid> folder of theirs there, never
    // makes the copy end as "already running".
    void anotherUserListeningFirst()
    {
        if (!OtherUser::available())
            QSKIP("needs root and the user nobody");
        const QString name = QFileInfo(SingleInstance(QStringLiteral("Probe"), QStringLiteral("xcb")).serverName())
                                 .fileName();
        // A folder like /tmp, which nobody can reach.
        QTemporaryDir shared;
        const QString temp = shared.path();
        QVERIFY(::chmod(QFile::encodeName(temp).constData(), 01777) == 0);
        const QString folder = temp + QStringLiteral("/norvela-%1").arg(::geteuid());
        const QByteArray folderPath = QFile::encodeName(folder);
        const sockaddr_un names[2] = {address(temp + u'/' + name), address(folder + u'/' + name)};
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        OtherUser squatter([&] { return squat(folderPath.constData(), names, 2, ready[1]); });
        QVERIFY(waitForByte(ready[0]));
        ::close(ready[0]);
        ::close(ready[1]);

        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
        const auto restore = qScopeGuard([this] {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
            qunsetenv("TMPDIR");
        });
        auto first = startFirstCopy();
        QVERIFY(first);
        QVERIFY(first->serverName().isEmpty());
    }

    // A socket of another user at the copy's own name (here moved there by
    // root) is not a running copy: the copy takes the name over.
    void anotherUsersSocketIsNotBelieved()
    {
        if (!OtherUser::available())
            QSKIP("needs root and the user nobody");
        QTemporaryDir theirs;
        QVERIFY(::chown(QFile::encodeName(theirs.path()).constData(), OtherUser::uid(), uid_t(-1)) == 0);
        const sockaddr_un made = address(theirs.filePath(QStringLiteral("s")));
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        OtherUser squatter([&] { return squat(nullptr, &made, 1, ready[1]); });
        QVERIFY(waitForByte(ready[0]));
        ::close(ready[0]);
        ::close(ready[1]);
        const QString socket = SingleInstance(QStringLiteral("Probe"), QStringLiteral("xcb")).serverName();
        QVERIFY(QFile::rename(theirs.filePath(QStringLiteral("s")), socket));

        auto first = startFirstCopy();
        QVERIFY(first);
        QVERIFY(secondCopyHandsOver());
        QCOMPARE(m_broughtToFront, 1);
    }

    // A client of another user (here let through by a socket and folder
    // left open) gets no answer and brings nothing to the front.
    void anotherUserIsNotAnswered()
    {
        if (!OtherUser::available())
            QSKIP("needs root and the user nobody");
        auto first = startFirstCopy();
        QVERIFY(first);
        const QByteArray folder = QFile::encodeName(m_dir.path());
        QVERIFY(::chmod(folder.constData(), 0711) == 0);
        const auto restore = qScopeGuard([folder] { ::chmod(folder.constData(), 0700); });
        QVERIFY(::chmod(QFile::encodeName(first->serverName()).constData(), 0666) == 0);

        const sockaddr_un at = address(first->serverName());
        OtherUser client([&at] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0
                || ::send(fd, "front\n", 6, MSG_NOSIGNAL) != 6)
                return 2;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return 3;
            char answer[16];
            return ::recv(fd, answer, sizeof answer, 0) > 0 ? 0 : 1;
        });
        int result = -1;
        QVERIFY(QTest::qWaitFor([&] { return (result = client.result()) != -1; }, 20000));
        QCOMPARE(result, 1);
        QCOMPARE(m_broughtToFront, 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
